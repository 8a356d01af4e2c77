// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/CVellumoDlg.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <utility>

#include "gui/CSettingDlg.h"
#include "gui/DeviceCommands.h"
#include "gui/DeviceStatusLine.h"
#include "gui/IntakeNotice.h"
#include "gui/MimeContent.h"
#include "gui/Opener.h"
#include "gui/PageList.h"
#include "gui/PageListView.h"
#include "gui/PageListWatch.h"
#include "gui/TemplateStretch.h"
#include "gui/WaitCursor.h"
#include "gui/WindowState.h"
#include "intake/BatchIntake.h"
#include "intake/PastedIntake.h"
#include "pagefolder/PageArrangement.h"
#include "pagefolder/PageDeletion.h"
#include "pagefolder/PageMends.h"
#include "settings/ProcessingOptionsFile.h"
#include "settings/SettingsFile.h"
#include "thumbnails/Thumbnails.h"
#include "ui_CVellumoDlg.h"

namespace {

// Other files named in 全削除's question at most; the rest are counted, and listed in its details.
constexpr int kNamedOtherFiles = 10;

bool AskInABox(QWidget* owner, const CVellumoDlg::Question& question)
{
    QMessageBox box(QMessageBox::Question, question.title, question.text, QMessageBox::NoButton, owner);
    QPushButton* yes = box.addButton(question.yes, QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(
        question.no.isEmpty() ? QCoreApplication::translate("CVellumoDlg", "キャンセル") : question.no,
        QMessageBox::RejectRole);
    // Enter pressed out of habit must not go ahead.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.setDetailedText(question.details);
    box.exec();
    return box.clickedButton() == yes;
}

// 全削除's question: how many pages, and every other file by name (they go too).
CVellumoDlg::Question DeleteAllQuestion(const FolderFiles& files)
{
    CVellumoDlg::Question question;
    question.title = QCoreApplication::translate("CVellumoDlg", "全削除");
    question.yes = QCoreApplication::translate("CVellumoDlg", "削除する");
    QStringList lines;
    if (files.pages.isEmpty())
        lines << QCoreApplication::translate("CVellumoDlg", "ワークフォルダーにページはありません。");
    else
        lines << QCoreApplication::translate("CVellumoDlg", "ワークフォルダーの %1 ページを削除します。")
                     .arg(files.pages.size());
    if (!files.others.isEmpty()) {
        lines << QCoreApplication::translate("CVellumoDlg", "ページではない次の %1 個のファイルも削除します:")
                     .arg(files.others.size());
        for (const QString& name : files.others.mid(0, kNamedOtherFiles))
            lines << QStringLiteral("    ") + name;
        if (files.others.size() > kNamedOtherFiles) {
            lines << QStringLiteral("    ") + QCoreApplication::translate("CVellumoDlg", "ほか %1 個")
                                                  .arg(files.others.size() - kNamedOtherFiles);
            question.details = files.others.join(QLatin1Char('\n'));
        }
    }
    lines << QCoreApplication::translate("CVellumoDlg", "元に戻すことはできません。削除しますか？");
    question.text = lines.join(QLatin1Char('\n'));
    return question;
}

// The page list's room at the window's smallest: one row of large thumbnails with their labels.
constexpr QSize kMinimumListSize(0, 180);

// Room left on the screen for the window manager's frame round the window: its title bar above
// all, and a border.
constexpr QSize kFrameAllowance(16, 48);

// How long a notice stays in the caption.
constexpr int kCaptionNoticeMilliseconds = 4000;

// Milliseconds between the rebuild's repaints at least; three times the last repaint's own
// time when that is longer, so painting never takes more than a quarter of a rebuild.
constexpr qint64 kRepaintInterval = 40;

} // namespace

CVellumoDlg::CVellumoDlg(WorkFolder& workFolder, QString settingsFolder, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::CVellumoDlg>()), m_workFolder(workFolder),
      m_settingsFolder(std::move(settingsFolder)), m_settings(DefaultPageSettings()),
      m_opener(std::make_unique<DesktopOpener>()),
      m_settingsRunner([](CSettingDlg& dialog) { return dialog.DoModal(); }),
      m_notifier([this](const QString& title, const QString& text, const QString& details) {
          QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, this);
          box.setDetailedText(details);
          box.exec();
      }),
      m_asker([this](const Question& question) { return AskInABox(this, question); })
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setAcceptDrops(true);

    PageListView* list = m_ui->pageList;
    // Resizable, the list taking the room, down to a size that fits small and scaled screens.
    m_stretch = std::make_unique<TemplateStretch>(*this, *list, kMinimumListSize);
    setMinimumSize(m_stretch->MinimumSize());
    // Icon mode's free movement would only move pictures about; the list's own drag renumbers the
    // pages or hands them out as copies, and other drops go to the window.
    list->setMovement(QListView::Static);
    list->EnableDrags();
    list->SetWorkFolder(m_workFolder.Path());
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSortingEnabled(true);
    list->sortItems(Qt::AscendingOrder);
    // Thumbnails made in the background keep the rebuild's count in the caption until done.
    m_pageList = std::make_unique<PageList>(
        list,
        [this](int position, int count) {
            setWindowTitle(tr("サムネイル作成... %1/%2").arg(position + 1).arg(count));
        },
        [this] { setWindowTitle(QStringLiteral("Inkferry")); });
    m_watch = new PageListWatch(this);
    connect(m_watch, &PageListWatch::Changed, this, &CVellumoDlg::OnFolderChanged);

    m_device = std::make_unique<DeviceCommands>(this);
    m_device->SetOpener([this](const QString& path) { OpenOrSay(path); });
    m_deviceStatus = new DeviceStatusLine(
        *m_ui->deviceStatus, [this] { return m_device->Roots(); }, this);
    connect(m_deviceStatus, &DeviceStatusLine::Changed, this,
            [this](const DeviceState& state) { m_ui->ejectButton->setEnabled(state.connected); });
    m_ui->ejectButton->setEnabled(m_deviceStatus->State().connected);

    connect(m_ui->sendButton, &QPushButton::clicked, this, &CVellumoDlg::OnSend);
    connect(m_ui->closeButton, &QPushButton::clicked, this, &CVellumoDlg::reject);
    connect(m_ui->deleteAllButton, &QPushButton::clicked, this, &CVellumoDlg::OnDeleteAll);
    connect(m_ui->deleteSelectedButton, &QPushButton::clicked, this, &CVellumoDlg::OnDeleteSelected);
    connect(m_ui->openImportButton, &QPushButton::clicked, this, &CVellumoDlg::OnOpenImport);
    connect(m_ui->openExportButton, &QPushButton::clicked, this, &CVellumoDlg::OnOpenExport);
    connect(m_ui->openBackupButton, &QPushButton::clicked, this, &CVellumoDlg::OnOpenBackup);
    connect(m_ui->settingsButton, &QPushButton::clicked, this, &CVellumoDlg::OnSettings);
    connect(m_ui->ejectButton, &QPushButton::clicked, this, &CVellumoDlg::OnEject);
    connect(m_ui->openWorkButton, &QPushButton::clicked, this, &CVellumoDlg::OnOpenWorkFolder);
    connect(m_ui->pasteButton, &QPushButton::clicked, this, &CVellumoDlg::OnPaste);
    connect(list, &QListWidget::itemDoubleClicked, this, &CVellumoDlg::OnPageListDblClk);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QListWidget::customContextMenuRequested, this, &CVellumoDlg::OnPageListContextMenu);
    connect(list, &PageListView::PagesDropped, this, &CVellumoDlg::OnPagesDropped);

    // The keys people expect beside the buttons: paste anywhere in the window; delete the
    // selection only while the list has the focus, since without it the selection is hidden
    // (select all is the list's own key then).
    auto* paste = new QShortcut(QKeySequence::Paste, this);
    connect(paste, &QShortcut::activated, this, &CVellumoDlg::OnPaste);
    auto* remove = new QShortcut(QKeySequence::Delete, list, nullptr, nullptr, Qt::WidgetShortcut);
    connect(remove, &QShortcut::activated, this, &CVellumoDlg::OnDeleteSelected);
    // The page order is the device's reading order: Alt and an arrow move the selection a place
    // (the list runs left to right, so Left and Right do as Up and Down).
    for (const auto& [key, later] : {std::pair{Qt::Key_Up, false}, std::pair{Qt::Key_Left, false},
                                     std::pair{Qt::Key_Down, true}, std::pair{Qt::Key_Right, true}}) {
        auto* move = new QShortcut(QKeySequence(Qt::ALT | key), list, nullptr, nullptr, Qt::WidgetShortcut);
        connect(move, &QShortcut::activated, this,
                later ? &CVellumoDlg::OnMoveSelectedDown : &CVellumoDlg::OnMoveSelectedUp);
    }

    LoadPageSettings(m_settings, m_settingsFolder);
    // A damaged options file costs only the options: the defaults, and a note for whoever looks.
    QStringList notes;
    if (!m_settingsFolder.isEmpty())
        m_processing = LoadProcessingOptionsFile(ProcessingOptionsPath(m_settingsFolder), &notes);
    for (const QString& note : notes)
        std::fprintf(stderr, "inkferry: %s\n", note.toLocal8Bit().constData());
}

CVellumoDlg::~CVellumoDlg()
{
    SaveState();
}

void CVellumoDlg::SaveState() const
{
    SavePageSettings(m_settings, m_settingsFolder);
    // Only a size the user chose: one fitted to a small screen is not the one wanted on a large one.
    const QSize size = isMaximized() ? normalGeometry().size() : this->size();
    if (m_shownSize.isValid() && size != m_shownSize && !size.isEmpty()) {
        SaveWindowSize(m_settingsFolder, size);
    }
}

void CVellumoDlg::setVisible(bool visible)
{
    if (visible && !m_shownSize.isValid()) {
        FitToScreen();
    }
    QDialog::setVisible(visible);
}

void CVellumoDlg::FitToScreen()
{
    QSize wanted = LoadWindowSize(m_settingsFolder).value_or(m_stretch->TemplateSize());
    // The frame is not known before the window manager has put one round the window.
    if (const QScreen* screen = this->screen()) {
        wanted = wanted.boundedTo(screen->availableGeometry().size() - kFrameAllowance);
    }
    m_shownSize = wanted.expandedTo(minimumSize());
    resize(m_shownSize);
}

void CVellumoDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    m_stretch->Place(event->size());
}

QSize CVellumoDlg::ThumbSize() const
{
    return m_pageList->ThumbSize();
}

void CVellumoDlg::SetOpener(std::unique_ptr<Opener> opener)
{
    m_opener = std::move(opener);
}

void CVellumoDlg::SetSettingsRunner(SettingsRunner runner)
{
    m_settingsRunner = std::move(runner);
}

void CVellumoDlg::SetNotifier(Notifier notifier)
{
    m_notifier = std::move(notifier);
}

void CVellumoDlg::SetAsker(Asker asker)
{
    m_asker = std::move(asker);
}

bool CVellumoDlg::OpenOrSay(const QString& path)
{
    if (m_opener->Open(path)) {
        return true;
    }
    m_notifier(
        tr("注意"),
        tr("「%1」を開けませんでした。\n開くためのアプリケーション（ファイルマネージャーや画像ビューアー）"
           "が見つかりません。")
            .arg(QDir::toNativeSeparators(path)),
        QString());
    return false;
}

void CVellumoDlg::ShowInCaption(const QString& text)
{
    setWindowTitle(text);
    // Unless something else has taken the caption meanwhile (a rebuild's count).
    QTimer::singleShot(kCaptionNoticeMilliseconds, this, [this, text] {
        if (windowTitle() == text) {
            setWindowTitle(QStringLiteral("Inkferry"));
        }
    });
}

void CVellumoDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Restoring a window the system had hidden is no new show of ours.
    if (event->spontaneous() || !m_bRefreshOnShow) {
        return;
    }
    const WaitCursor waitCursor;
    m_pageList->UseButtonFace();
    RefreshPageList();
    m_watch->Watch(m_workFolder.Path());
}

void CVellumoDlg::OnFolderChanged()
{
    if (m_busy) {
        m_folderChangedMeanwhile = true; // looked at once the intake or the send has ended
        return;
    }
    m_folderChangedMeanwhile = false;
    // The window's own changes are shown already; only what others did rebuilds.
    const PageListing listing = ListPages(m_workFolder.Path());
    if (PageStamp(m_workFolder.Path(), listing.names) != m_shownStamp) {
        RefreshPageList(listing);
    }
}

void CVellumoDlg::RefreshPageList()
{
    RefreshPageList(ListPages(m_workFolder.Path()));
}

void CVellumoDlg::RefreshPageList(const PageListing& listing)
{
    // The stamp takes a file-system call a page: taken beside the rebuild, not before it.
    std::future<QStringList> stamp =
        std::async(std::launch::async, [folder = m_workFolder.Path(), names = listing.names] {
            return PageStamp(folder, names);
        });
    m_workFolder.SetPageCounter(0);
    // Every count goes to the caption, but the window is repainted only every few tens of
    // milliseconds: each repaint lays out every item added so far, so one per page made a
    // rebuild grow with the square of the pages.
    QElapsedTimer sinceRepaint;
    qint64 lastRepaint = 0;
    const auto progress = [&](int position, int count) {
        setWindowTitle(tr("サムネイル作成... %1/%2").arg(position + 1).arg(count));
        if (sinceRepaint.isValid() &&
            sinceRepaint.elapsed() < std::max<qint64>(kRepaintInterval, 3 * lastRepaint))
            return;
        QElapsedTimer painting;
        painting.start();
        repaint();
        lastRepaint = painting.elapsed();
        sinceRepaint.start();
    };
    const std::optional<std::int32_t> counter = m_pageList->Rebuild(
        m_workFolder.Path(), listing, ThumbSizeFor(m_settings.LargeItems), devicePixelRatioF(), progress);
    m_shownStamp = stamp.get();
    if (!counter) {
        return;
    }
    m_workFolder.SetPageCounter(*counter);
    if (!m_pageList->Making()) {
        setWindowTitle(QStringLiteral("Inkferry"));
    }
}

void CVellumoDlg::OnSend()
{
    if (m_busy) {
        return;
    }
    if (m_ui->pageList->count() == 0) {
        // Pages another program has just written may not be listed yet.
        RefreshPageList();
    }
    if (m_ui->pageList->count() == 0) {
        m_notifier(tr("送る"), tr("送るページがありません。"), QString());
        return;
    }
    // The copy runs on a worker while the window handles events: nothing else may start.
    m_busy = true;
    const std::optional<SendReport> report = m_device->Send(m_workFolder.Path(), m_ui->pageList->count());
    m_busy = false;
    m_deviceStatus->SetChosenRoot(m_device->ChosenRoot()); // the pages in IMPORT, the space left
    AfterBusy();
    // A failed send has its own message; a good one says so briefly.
    if (!report || !report->Complete() || report->cancelled) {
        return;
    }
    const auto copied = report->copied.size();
    if (report->kept.isEmpty()) {
        ShowInCaption(tr("%1 ページをWG-N10に送りました").arg(copied));
    } else {
        ShowInCaption(tr("%1 ページをWG-N10に送りました（%2 ページは置き換えずに残しました）")
                          .arg(copied)
                          .arg(report->kept.size()));
    }
    OfferEject(m_device->SentRoot());
}

void CVellumoDlg::OfferEject(const QString& root)
{
    // Pulled meanwhile, or never reached: there is nothing to eject.
    if (root.isEmpty() || !m_device->IsConnected(root)) {
        return;
    }
    Question question;
    question.title = tr("取り外す");
    question.text = tr("WG-N10（%1）に送り終えました。取り外しますか？").arg(root);
    question.yes = tr("取り外す");
    // The default answer (Enter, Esc) leaves the device as it is: a send pressed once more out
    // of habit must not eject it.
    question.no = tr("つないだままにする");
    if (m_asker(question)) {
        EjectDevice(root);
    }
}

void CVellumoDlg::OnEject()
{
    EjectDevice(m_device->ChosenRoot());
}

void CVellumoDlg::EjectDevice(const QString& root)
{
    if (m_busy) {
        return;
    }
    m_busy = true;
    const bool ejected = m_device->Eject(root);
    const DeviceState state = m_deviceStatus->State();
    m_busy = false;
    m_deviceStatus->SetChosenRoot(m_device->ChosenRoot());
    AfterBusy();
    if (ejected) {
        const QString shown = root.isEmpty() ? state.root : root;
        ShowInCaption(DeviceCommands::EjectText(shown, EjectOutcome{EjectResult::Ejected, {}, {}}));
    }
}

bool CVellumoDlg::MovePageTo(const QString& name, int to)
{
    return ArrangePagesLabelled({name}, [to](int count, const QList<int>& places) {
        // Before the page now at to, or after it when the page comes from before it.
        const int before = to <= places.first() ? to : to + 1;
        return OrderDroppingBefore(count, places, std::clamp(before, 0, count));
    });
}

void CVellumoDlg::OnOpenImport()
{
    m_device->OpenDeviceFolder(QStringLiteral("IMPORT"));
}

void CVellumoDlg::OnOpenExport()
{
    m_device->OpenDeviceFolder(QStringLiteral("EXPORT"));
}

void CVellumoDlg::OnOpenBackup()
{
    m_device->OpenDeviceFolder(QStringLiteral("BACKUP"));
}

void CVellumoDlg::OnDeleteAll()
{
    if (m_busy) {
        return;
    }
    const std::optional<FolderFiles> files = ListFolderFiles(m_workFolder.Path());
    if (!files) {
        return;
    }
    // Exactly what the question named: a file that arrived meanwhile stays.
    if (!files->All().isEmpty() && !m_asker(DeleteAllQuestion(*files))) {
        return;
    }
    DeleteFiles(m_workFolder.Path(), files->All());
    RefreshPageList();
}

void CVellumoDlg::OnDeleteSelected()
{
    if (m_busy) {
        return;
    }
    const QStringList labels = m_pageList->SelectedLabels();
    if (labels.isEmpty()) {
        return;
    }
    DeleteFiles(m_workFolder.Path(), labels);
    RefreshPageList();
}

void CVellumoDlg::OnPageListContextMenu(const QPoint& at)
{
    if (m_busy || m_pageList->SelectedLabels().isEmpty()) {
        return;
    }
    QMenu menu(this);
    menu.addAction(tr("180°回転"), this, &CVellumoDlg::OnTurnSelectedHalf)
        ->setObjectName(QStringLiteral("turnHalfAction"));
    QAction* swap = menu.addAction(tr("2ページを入れ替え"), this, &CVellumoDlg::OnSwapSelectedPages);
    swap->setObjectName(QStringLiteral("swapPagesAction"));
    swap->setEnabled(CanSwapSelected());
    menu.exec(m_ui->pageList->viewport()->mapToGlobal(at));
}

void CVellumoDlg::OnTurnSelectedHalf()
{
    if (m_busy) {
        return;
    }
    for (const QString& label : m_pageList->SelectedLabels()) {
        QString error;
        if (!TurnPageHalf(m_workFolder.FilePath(label), &error)) {
            m_notifier(tr("180°回転"), tr("ページを回転できませんでした。"), error);
            break;
        }
    }
    RefreshPageList();
}

bool CVellumoDlg::CanSwapSelected() const
{
    const QStringList labels = m_pageList->SelectedLabels();
    if (labels.size() != 2) {
        return false;
    }
    const QStringList names = ListPages(m_workFolder.Path()).names;
    const qsizetype first = names.indexOf(labels.at(0));
    const qsizetype second = names.indexOf(labels.at(1));
    return first >= 0 && second >= 0 && std::abs(first - second) == 1;
}

void CVellumoDlg::OnSwapSelectedPages()
{
    if (m_busy || !CanSwapSelected()) {
        return;
    }
    const QStringList labels = m_pageList->SelectedLabels();
    QString error;
    if (!SwapPages(m_workFolder.FilePath(labels.at(0)), m_workFolder.FilePath(labels.at(1)), &error)) {
        m_notifier(tr("2ページを入れ替え"), tr("ページを入れ替えられませんでした。"), error);
    }
    RefreshPageList();
}

void CVellumoDlg::OnOpenWorkFolder()
{
    OpenOrSay(m_workFolder.Path());
}

void CVellumoDlg::OnPageListDblClk()
{
    for (const QString& label : m_pageList->SelectedLabels()) {
        // Once is enough: the next pages would fail for the same reason.
        if (!OpenOrSay(m_workFolder.FilePath(label))) {
            break;
        }
    }
}

void CVellumoDlg::OnMoveSelectedUp()
{
    ArrangePagesLabelled(m_pageList->SelectedLabels(), OrderMovingUp);
}

void CVellumoDlg::OnMoveSelectedDown()
{
    ArrangePagesLabelled(m_pageList->SelectedLabels(), OrderMovingDown);
}

void CVellumoDlg::OnPagesDropped(const QStringList& labels, const QString& before)
{
    const int beforePlace = int(ListPages(m_workFolder.Path()).names.indexOf(before));
    ArrangePagesLabelled(labels, [before, beforePlace](int count, const QList<int>& places) {
        return OrderDroppingBefore(count, places, before.isEmpty() || beforePlace < 0 ? count : beforePlace);
    });
}

bool CVellumoDlg::ArrangePagesLabelled(const QStringList& labels, const OrderMaker& makeOrder)
{
    if (m_busy || labels.isEmpty()) {
        return false;
    }
    const PageListing listing = ListPages(m_workFolder.Path());
    QList<int> places;
    for (const QString& label : labels) {
        const qsizetype place = listing.names.indexOf(label);
        if (place < 0) {
            RefreshPageList(listing); // gone meanwhile: the list shows what is there
            return false;
        }
        places << int(place);
    }
    const QListWidgetItem* currentItem = m_ui->pageList->currentItem();
    const int currentPlace = currentItem ? int(listing.names.indexOf(currentItem->text())) : -1;
    const QList<int> order = makeOrder(int(listing.names.size()), places);
    const WaitCursor waitCursor;
    const ArrangeOutcome outcome = ArrangePages(m_workFolder.Path(), listing.names, order);
    if (outcome.result == ReorderResult::Unchanged) {
        return true;
    }
    RefreshPageList();
    if (outcome.result != ReorderResult::Moved) {
        m_notifier(tr("並べ替え"), tr("ページを並べ替えられませんでした。"), outcome.error);
        return false;
    }
    // The same pages, under the names of their new places.
    QStringList moved;
    for (const int place : PlacesAfter(order, places)) {
        moved << listing.names[place];
    }
    // The keyboard stays on its page when that moved too, else it goes to the moved pages.
    const QList<int> current =
        places.contains(currentPlace) ? PlacesAfter(order, {currentPlace}) : QList<int>();
    m_pageList->SelectPages(moved, current.isEmpty() ? moved.first() : listing.names[current.first()]);
    return true;
}

void CVellumoDlg::OnSettings()
{
    if (m_busy) {
        return;
    }
    CSettingDlg dialog(this);
    dialog.CopyFrom(m_settings);
    dialog.Processing = m_processing;
    dialog.SetPreviewSource(m_previewSource);
    if (m_settingsRunner(dialog) != QDialog::Accepted) {
        return;
    }
    dialog.CopyInto(m_settings);
    // Written only when changed: a file the user edited by hand keeps its comments and its
    // unknown keys until an option in it is really changed.
    if (dialog.Processing != m_processing) {
        m_processing = dialog.Processing;
        QString error;
        if (!m_settingsFolder.isEmpty() && QDir().mkpath(m_settingsFolder) &&
            !SaveProcessingOptionsFile(m_processing, ProcessingOptionsPath(m_settingsFolder), &error))
            std::fprintf(stderr, "inkferry: %s\n", error.toLocal8Bit().constData());
    }
    RefreshPageList();
}

void CVellumoDlg::OnDropFiles(const QStringList& paths)
{
    if (paths.isEmpty()) {
        return;
    }
    if (m_busy) {
        // Handed over or dropped while an intake runs: taken next, as they came.
        Queue({MimeKind::Files, paths, {}, {}});
        return;
    }
    const WaitCursor waitCursor;
    TakeIn(
        [paths](IntakeInputs& inputs, const BatchOptions& options) {
            return TakeInBatch(paths, inputs.settings, inputs.folder, inputs.With(options));
        },
        false);
}

void CVellumoDlg::OnPaste()
{
    // What the clipboard holds now, even when it is taken in only after the running intake.
    const MimeContent content = ReadPasted(QGuiApplication::clipboard()->mimeData());
    if (m_busy) {
        Queue(content);
        return;
    }
    TakeInContent(content);
}

void CVellumoDlg::TakeInContent(const MimeContent& content)
{
    switch (content.kind) {
    case MimeKind::Files:
        OnDropFiles(content.files);
        break;
    case MimeKind::Text:
        TakeIn(
            [text = content.text](IntakeInputs& inputs, const BatchOptions& options) {
                return TakeInPastedTextAsBatch(text, inputs.settings, inputs.folder, inputs.With(options));
            },
            true);
        break;
    case MimeKind::Image: {
        const WaitCursor waitCursor;
        TakeInImage(content.image);
        break;
    }
    case MimeKind::Nothing:
        break;
    }
}

void CVellumoDlg::TakeInImage(const QImage& image)
{
    TakeIn(
        [image](IntakeInputs& inputs, const BatchOptions&) {
            IntakeReport report;
            report.entries << TakeInPastedImage(image, inputs.settings, inputs.folder, inputs.processing);
            report.listing = ListPages(inputs.folder.Path());
            return report;
        },
        // Named as what was pasted or dropped: it travels through a temporary of ours.
        true);
}

void CVellumoDlg::SetIntakeSources(std::vector<PageSourceFactory> sources)
{
    m_intakeSources = std::move(sources);
}

void CVellumoDlg::TakeIn(const IntakeJob& job, bool pasted)
{
    // The job works on copies of the settings and the folder while the window goes on painting;
    // what would change the folder meanwhile waits (or refuses) until it has ended.
    m_busy = true;
    m_intakeRunning = true;
    m_stopIntake = false;
    const IntakeReport report =
        RunIntake(this, {m_settings, m_workFolder, m_intakeSources, m_processing}, job, &m_stopIntake);
    m_intakeRunning = false;
    m_busy = false;
    if (m_closeAfterIntake) {
        // The user chose to stop and close: the pages made stay, nothing queued is started.
        m_workFolder.SetPageCounter(report.listing.pageCounter);
        m_queued.clear();
        m_closeAfterIntake = false;
        QDialog::reject();
        return;
    }
    RefreshPageList(report.listing);
    // The settings' preview starts from the last picture or document taken in from a file.
    const auto lastPicture =
        std::find_if(report.entries.crbegin(), report.entries.crend(), [](const IntakeEntry& entry) {
            return (entry.route == IntakeRoute::Picture || entry.route == IntakeRoute::Document) &&
                   !entry.pagesWritten.isEmpty();
        });
    if (!pasted && lastPicture != report.entries.crend()) {
        m_previewSource = lastPicture->sourcePath;
    }
    // The new pages, not the top of the list.
    for (const IntakeEntry& entry : report.entries) {
        if (!entry.pagesWritten.isEmpty()) {
            m_pageList->ShowPage(QFileInfo(entry.pagesWritten.first()).fileName());
            break;
        }
    }
    if (const QString refused = IntakeNotice::Text(report, pasted); !refused.isEmpty()) {
        m_notifier(tr("注意"), refused, IntakeNotice::Details(report));
    }
    AfterBusy();
}

void CVellumoDlg::Queue(const MimeContent& content)
{
    if (content.kind == MimeKind::Nothing) {
        return;
    }
    // Files one after another make one drop, as files handed over together always have.
    if (content.kind == MimeKind::Files && !m_queued.empty() && m_queued.back().kind == MimeKind::Files) {
        m_queued.back().files << content.files;
        return;
    }
    m_queued.push_back(content);
}

void CVellumoDlg::AfterBusy()
{
    if (!m_queued.empty()) {
        // After the handler has returned; the next intake ends with AfterBusy in its turn.
        QTimer::singleShot(0, this, [this] {
            if (m_busy || m_queued.empty()) {
                return;
            }
            const MimeContent next = std::move(m_queued.front());
            m_queued.pop_front();
            TakeInContent(next);
        });
        return;
    }
    if (m_folderChangedMeanwhile) {
        OnFolderChanged();
    }
}

void CVellumoDlg::reject()
{
    if (m_intakeRunning) {
        AskToStopAndClose();
        return;
    }
    if (m_busy) {
        return; // not while pages are being sent
    }
    m_queued.clear();
    QDialog::reject();
}

void CVellumoDlg::AskToStopAndClose()
{
    if (m_askingToClose || m_closeAfterIntake) {
        return;
    }
    m_askingToClose = true;
    const bool stop = m_asker({tr("閉じる"),
                               tr("取り込みの途中です。取り込みを止めて閉じますか？\n"
                                  "ここまでに作成したページは残ります。"),
                               QString(), tr("止めて閉じる")});
    m_askingToClose = false;
    if (!stop) {
        return;
    }
    if (!m_intakeRunning) {
        reject(); // it ended while the question was open
        return;
    }
    m_closeAfterIntake = true;
    m_stopIntake = true;
}

namespace {

// Always a copy: a file manager told that its files were moved would delete the originals.
bool AcceptAsCopy(QDropEvent* event)
{
    if (!(event->possibleActions() & Qt::CopyAction)) {
        return false;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

} // namespace

void CVellumoDlg::dragEnterEvent(QDragEnterEvent* event)
{
    // The list's own pages are no new ones: dropped beside the list they do nothing.
    if (m_ui->pageList->IsOwnDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    if (OffersDroppable(event->mimeData())) {
        AcceptAsCopy(event);
    }
}

void CVellumoDlg::dragMoveEvent(QDragMoveEvent* event)
{
    if (m_ui->pageList->IsOwnDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    if (OffersDroppable(event->mimeData())) {
        AcceptAsCopy(event);
    }
}

void CVellumoDlg::dropEvent(QDropEvent* event)
{
    if (m_ui->pageList->IsOwnDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    MimeContent content = ReadDropped(event->mimeData());
    if (content.kind == MimeKind::Nothing || !AcceptAsCopy(event)) {
        return;
    }
    if (m_busy) {
        Queue(content); // taken after the running intake, as a second start's files are
        return;
    }
    // Taken in once the drop has returned, so the program it came from is not held up meanwhile.
    QMetaObject::invokeMethod(
        this,
        [this, content = std::move(content)] {
            if (m_busy) {
                Queue(content);
                return;
            }
            TakeInContent(content);
        },
        Qt::QueuedConnection);
}
