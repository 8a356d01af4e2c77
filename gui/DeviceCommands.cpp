// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/DeviceCommands.h"

#include "device/DeviceLocator.h"
#include "device/SendFit.h"
#include "device/SendablePages.h"
#include "i18n/SystemErrorText.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFile>
#include <QInputDialog>
#include <QLocale>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QStorageInfo>
#include <QThread>
#include <QUrl>
#include <QWidget>
#include <atomic>
#include <memory>

#include <sys/stat.h>

namespace {

// Holds an override cursor for its lifetime; nested guards stack as Qt's override cursors do.
class OverrideCursor {
public:
    explicit OverrideCursor(Qt::CursorShape shape) { QApplication::setOverrideCursor(QCursor(shape)); }
    ~OverrideCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time for a single set, and so take away the cursor
    // of a guard that is still alive.
    OverrideCursor(const OverrideCursor&) = delete;
    OverrideCursor& operator=(const OverrideCursor&) = delete;
};

constexpr int kReportLines = 10; // pages named in the box itself; all of them in its details

ReplaceAnswer AskWithMessageBox(QWidget* owner, const QString& pageName)
{
    // The question is the user's turn: an arrow over it, the wait cursor again afterwards.
    const OverrideCursor arrow(Qt::ArrowCursor);
    // No is the default button, so an Enter pressed without reading leaves the page on the device
    // as it is.
    const QMessageBox::StandardButton button = QMessageBox::question(
        owner, DeviceCommands::tr("ファイルの置き換え"),
        DeviceCommands::tr("WG-N10のIMPORTには「%1」が既にあります。\n置き換えますか？").arg(pageName),
        QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::NoToAll |
            QMessageBox::Cancel,
        QMessageBox::No);
    switch (button) {
    case QMessageBox::Yes:
        return ReplaceAnswer::Yes;
    case QMessageBox::YesToAll:
        return ReplaceAnswer::YesToAll;
    case QMessageBox::No:
        return ReplaceAnswer::No;
    case QMessageBox::NoToAll:
        return ReplaceAnswer::NoToAll;
    default:
        return ReplaceAnswer::Cancel; // Cancel, Esc and the close box
    }
}

void ReportWithMessageBox(QWidget* owner, const SendReport& report)
{
    const QString full = DeviceCommands::FailureText(report);
    QStringList lines = full.split(QLatin1Char('\n'));
    QMessageBox box(QMessageBox::Warning, DeviceCommands::MissingCaption(), QString(), QMessageBox::Ok,
                    owner);
    // FailureText puts the failed pages last, one line each, so what comes before them is found by
    // subtraction. With 14 failed pages and no stop there are 16 lines: heading is 2, hidden is 4,
    // and the box shows 12 lines plus the one that counts the rest. A stop sentence makes heading
    // 4. A page that took more than one line would upset this count.
    const qsizetype heading = lines.size() - report.failed.size(); // sentences and blank lines
    if (report.failed.size() > kReportLines) {
        const qsizetype hidden = report.failed.size() - kReportLines;
        lines = lines.mid(0, heading + kReportLines);
        lines << DeviceCommands::tr("ほか %1 ページ").arg(hidden);
        box.setDetailedText(full);
    }
    box.setText(lines.join(QLatin1Char('\n')));
    box.exec();
}

// The volume a root is on now; 0 when it cannot be asked.
quint64 VolumeOf(const QString& root)
{
    struct stat info {};
    if (::stat(QFile::encodeName(root).constData(), &info) != 0)
        return 0;
    // The path alone cannot tell one stick from another mounted later at the same place; the
    // device number of the file system can. ChosenRoot compares it with the number noted when the
    // user chose.
    return quint64(info.st_dev);
}

// Gives the index into choices, or nothing when the user cancels.
std::optional<int> ChooseInADialog(QWidget* owner, const QList<DeviceCommands::DeviceChoice>& choices)
{
    QStringList items;
    for (const DeviceCommands::DeviceChoice& choice : choices)
        items << DeviceCommands::ChoiceText(choice);
    const OverrideCursor arrow(Qt::ArrowCursor);
    bool ok = false;
    const QString picked = QInputDialog::getItem(
        owner, DeviceCommands::tr("WG-N10の選択"),
        DeviceCommands::tr("WG-N10が %1 台つながっています。使うものを選んでください。").arg(choices.size()),
        items, 0, false, &ok);
    if (!ok)
        return std::nullopt;
    // The dialog hands back the text, not the row, so the row is looked up. ChoiceText ends with
    // the root, which keeps two devices of the same name and size apart here.
    const qsizetype index = items.indexOf(picked);
    return index < 0 ? std::nullopt : std::optional<int>(int(index));
}

} // namespace

// What the commands use to reach the system and the user. The constructor fills every function
// with its default and the setters replace them one at a time. They are called without a test for
// an empty one, so a setter must be given something callable.
struct DeviceCommands::Hooks {
    RootsProvider roots;
    Opener opener;
    Warner warner;
    ReplaceAsker asker;
    FailureReporter reporter;
    Ejector ejector;
    DeviceChooser chooser;
    // The send's progress dialog while a send runs: the default question is asked on top of it.
    QWidget* questionParent = nullptr;
};

DeviceCommands::DeviceCommands(QWidget* owner) : m_owner(owner), m_hooks(std::make_unique<Hooks>())
{
    m_hooks->roots = [] { return MountedVolumeRoots(); };
    m_hooks->opener = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    m_hooks->warner = [owner](const QString& caption, const QString& text) {
        QMessageBox::warning(owner, caption, text);
    };
    // Captures this, not just owner, because the parent is picked when the question is asked: the
    // progress dialog during a send, the owner otherwise.
    m_hooks->asker = [this](const QString& pageName) {
        return AskWithMessageBox(m_hooks->questionParent ? m_hooks->questionParent : m_owner, pageName);
    };
    m_hooks->reporter = [owner](const SendReport& report) { ReportWithMessageBox(owner, report); };
    m_hooks->ejector = [](const QString& root) { return EjectDevice(root); };
    m_hooks->chooser = [owner](const QList<DeviceChoice>& choices) {
        return ChooseInADialog(owner, choices);
    };
}

// Defined here because the unique_ptr can only delete Hooks where the struct is complete.
DeviceCommands::~DeviceCommands() = default;

// The provider is asked afresh on each use, so a new one counts from the next call. A remembered
// choice that it does not list is dropped by ChosenRoot.
void DeviceCommands::SetRootsProvider(RootsProvider roots)
{
    m_hooks->roots = std::move(roots);
}

void DeviceCommands::SetOpener(Opener opener)
{
    m_hooks->opener = std::move(opener);
}

void DeviceCommands::SetWarner(Warner warner)
{
    m_hooks->warner = std::move(warner);
}

// The asker runs on the thread of the progress dialog while the copying worker waits, so it may
// open a dialog, and the send stands still until it returns.
void DeviceCommands::SetReplaceAsker(ReplaceAsker asker)
{
    m_hooks->asker = std::move(asker);
}

void DeviceCommands::SetFailureReporter(FailureReporter reporter)
{
    m_hooks->reporter = std::move(reporter);
}

// The ejector is called on a worker thread (see Eject), so unlike the other hooks set here it must
// not touch widgets.
void DeviceCommands::SetEjector(Ejector ejector)
{
    m_hooks->ejector = std::move(ejector);
}

// The chooser returns an index into the list it is given. No value and an index out of range both
// count as a cancelled choice.
void DeviceCommands::SetDeviceChooser(DeviceChooser chooser)
{
    m_hooks->chooser = std::move(chooser);
}

// Not a plain getter: it checks the remembered choice against the present mounts and may clear it.
// The volume number is left as it was, since it is compared only while a root is remembered.
QString DeviceCommands::ChosenRoot()
{
    // Once seen unmounted (or no longer the device), the choice is forgotten: a device mounted
    // there later is asked about again.
    if (!m_chosenRoot.isEmpty() && (!m_hooks->roots().contains(m_chosenRoot) || !IsDeviceRoot(m_chosenRoot) ||
                                    VolumeOf(m_chosenRoot) != m_chosenVolume))
        m_chosenRoot.clear();
    return m_chosenRoot;
}

QString DeviceCommands::ChoiceText(const DeviceChoice& choice)
{
    // A negative size means unknown. The traditional format counts in steps of 1024, so 8000000000
    // bytes read as 7.5 GB.
    const QString size =
        choice.bytes >= 0 ? QLocale().formattedDataSize(choice.bytes, 1, QLocale::DataSizeTraditionalFormat)
                          : tr("大きさ不明");
    // One arg call with all three texts fills the markers in a single pass, so a volume name that
    // itself contains something like %2 is left as it is.
    return tr("%1（%2）%3").arg(choice.name.isEmpty() ? tr("名前なし") : choice.name, size, choice.root);
}

QStringList DeviceCommands::Roots() const
{
    return m_hooks->roots();
}

// Sets path to folderName on the device and returns true, or returns false after a warning or a
// cancelled choice. An empty folderName gives the root itself, which Eject relies on. The
// remembered choice matters only while several devices are connected; with one or none,
// LocateDevice decides.
bool DeviceCommands::Locate(const QString& folderName, QString* path)
{
    const QString chosen = ChosenRoot(); // forgets a choice whose device is gone
    const QStringList roots = m_hooks->roots();
    QStringList devices;
    for (const QString& root : roots) {
        if (!root.isEmpty() && IsDeviceRoot(root))
            devices << root;
    }
    if (devices.size() > 1) {
        // Cleared first, so that a cancelled choice does not leave the caller's old path standing.
        path->clear();
        QString root = chosen;
        if (root.isEmpty()) {
            QList<DeviceChoice> choices;
            for (const QString& device : devices) {
                const QStorageInfo volume(device);
                choices << DeviceChoice{device, volume.name(), volume.isValid() ? volume.bytesTotal() : -1};
            }
            const std::optional<int> picked = m_hooks->chooser(choices);
            if (!picked || *picked < 0 || *picked >= devices.size())
                return false;
            root = devices[*picked];
            // Root and volume are noted together: ChosenRoot needs both to recognise the same
            // device next time, and the user is then not asked again for each command.
            m_chosenRoot = root;
            m_chosenVolume = VolumeOf(root);
        }
        *path = root + folderName;
        return true;
    }
    const LocateResult result = LocateDevice(roots, folderName, path);
    // Only NotFound is told to the user here; any other result that is not Found returns false
    // without a message.
    if (result == LocateResult::NotFound)
        m_hooks->warner(MissingCaption(), MissingText());
    return result == LocateResult::Found;
}

// Returns nothing when no copy was started: no pages, no device, or not enough room. Once the copy
// has started there is a report, also after a cancel or a failure, and the caller has to look into
// it.
std::optional<SendReport> DeviceCommands::Send(const QString& workFolder, int pageListCount)
{
    // Cleared before the early returns, so that after a refused send the root of an earlier one
    // does not remain.
    m_sentRoot.clear();
    if (pageListCount == 0)
        return std::nullopt;
    QString importFolder;
    if (!Locate(QStringLiteral("IMPORT"), &importFolder))
        return std::nullopt;
    // Known before anything is copied: a send that cannot fit would stop half way.
    const SendFit fit = MeasureSendFit(workFolder, ListSendablePages(workFolder), importFolder);
    if (!fit.Fits()) {
        m_hooks->warner(MissingCaption(), NoRoomText(fit));
        return std::nullopt;
    }

    // Takes the six characters of the folder name off again: "/media/x/IMPORT" becomes
    // "/media/x/", the form in which the roots are listed and IsConnected compares them.
    m_sentRoot = importFolder.chopped(QStringLiteral("IMPORT").size());
    // Declared outside the block, so that the progress dialog and the wait cursor are gone before
    // the reporter opens its box.
    SendReport report;
    {
        const OverrideCursor wait(Qt::WaitCursor);
        // The range 0 to 0 shows a busy bar without a percentage until the first progress report
        // brings the total.
        QProgressDialog progress(tr("WG-N10に送っています..."), tr("キャンセル"), 0, 0, m_owner);
        progress.setWindowTitle(tr("送る"));
        // Enter, pressed once more for a replace question that has just closed, must not stop the
        // send: only a click, Space on the button or Esc cancels.
        auto* cancelButton = new QPushButton(tr("キャンセル"));
        cancelButton->setAutoDefault(false);
        progress.setCancelButton(cancelButton);
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(500);
        // Otherwise the dialog would reset and hide itself on reaching its maximum, though the
        // worker may still be busy. It goes away at the end of the block.
        progress.setAutoReset(false);
        progress.setAutoClose(false);
        progress.setValue(0);
        // Written on this thread and read by the worker through cancelRequested, hence atomic.
        std::atomic_bool cancel{false};
        QObject::connect(&progress, &QProgressDialog::canceled, [&cancel] { cancel = true; });

        // The copy runs on a worker, so that the window paints, the progress dialog answers
        // (キャンセル, screen readers) while a page is being written, not only between pages. What
        // the worker reports reaches the dialog on this thread; the replace question is asked
        // here while the worker waits for the answer.
        SendCallbacks callbacks;
        // Called on the worker. The values are captured by copy because the queued call runs after
        // this callback has returned.
        callbacks.progress = [&progress](int index, int total, const QString& name) {
            QMetaObject::invokeMethod(
                &progress,
                [&progress, index, total, name] {
                    progress.setMaximum(total);
                    // An empty name moves the bar but keeps the last page's label.
                    if (!name.isEmpty())
                        progress.setLabelText(tr("WG-N10に送っています: %1").arg(name));
                    progress.setValue(index);
                },
                Qt::QueuedConnection);
        };
        callbacks.cancelRequested = [&cancel] { return cancel.load(); };
        callbacks.askReplace = [this, &progress, &cancel](const QString& name) {
            // Cancel stands if the question never gets to run. The blocking call lets the inner
            // function write to this local by reference, and it also means that askReplace must
            // not be called on the dialog's own thread, which would wait for itself.
            ReplaceAnswer answer = ReplaceAnswer::Cancel;
            QMetaObject::invokeMethod(
                &progress,
                [&] {
                    // The progress dialog maps itself after its delay, over whatever is open then,
                    // and takes the keyboard. Shown first, with the question as its child, it
                    // stays below.
                    if (!progress.isVisible())
                        progress.show();
                    m_hooks->questionParent = &progress;
                    answer = m_hooks->asker(name);
                    m_hooks->questionParent = nullptr;
                    // Cancelled meanwhile, by the button or by cancel(): before the worker goes on.
                    if (progress.wasCanceled())
                        cancel = true;
                },
                Qt::BlockingQueuedConnection);
            return answer;
        };

        QEventLoop loop;
        std::unique_ptr<QThread> worker(
            QThread::create([&] { report = SendPages(workFolder, importFolder, callbacks); }));
        // Queued, so that a worker that finishes before exec begins still ends the loop: the quit
        // waits in this thread's event queue until the loop runs.
        QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        worker->start();
        loop.exec();
        // The finished signal comes shortly before the thread has really ended. Destroying a
        // running QThread aborts the program, and report may be read only after the worker's last
        // write.
        worker->wait();
    }
    if (!report.Complete())
        m_hooks->reporter(report);
    return report;
}

// The root must be spelled exactly as the provider lists it. The volume is not compared, so
// another device mounted at the same path also counts as connected.
bool DeviceCommands::IsConnected(const QString& root) const
{
    return m_hooks->roots().contains(root) && IsDeviceRoot(root);
}

// Returns true when the outcome is done, and leaves it to the caller to say so. Failures are told
// here or in Locate.
bool DeviceCommands::Eject(const QString& root)
{
    QString device = root;
    if (device.isEmpty() || !IsDeviceRoot(device)) { // with several devices, Locate asks which
        if (!Locate(QString(), &device))
            return false;
    }
    EjectOutcome outcome;
    {
        // Unmounting writes out what is cached, which may take a while on a slow stick: the window
        // paints meanwhile.
        const OverrideCursor wait(Qt::WaitCursor);
        QEventLoop loop;
        std::unique_ptr<QThread> worker(QThread::create([&] { outcome = m_hooks->ejector(device); }));
        QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        worker->start();
        // Clicks and keys are held back during the eject, so no other command can be started from
        // the window. Send lets them through because its cancel button has to work.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        worker->wait();
    }
    if (!outcome.Done())
        m_hooks->warner(MissingCaption(), EjectText(device, outcome));
    return outcome.Done();
}

QString DeviceCommands::EjectText(const QString& root, const EjectOutcome& outcome)
{
    switch (outcome.result) {
    case EjectResult::Ejected:
    case EjectResult::Unmounted:
        return tr("WG-N10（%1）を取り外せます。").arg(root);
    case EjectResult::Busy:
        if (outcome.holders.isEmpty())
            return tr("WG-N10（%"
                      "1）は使用中のため、取り外せません。ファイルを開いているプログラムを閉じてから、もう一"
                      "度お試しください。")
                .arg(root);
        return tr("WG-N10（%"
                  "1）は使用中のため、取り外せません。次のプログラムを閉じてから、もう一度お試しください: %2")
            .arg(root, outcome.holders.join(QStringLiteral(", ")));
    case EjectResult::NotMounted:
        return tr("WG-N10（%1）はマウントされていません。").arg(root);
    case EjectResult::NotManaged:
        return tr("WG-N10（%1）はこのデスクトップの管理外のため、取り外せません。").arg(root);
    case EjectResult::NoUDisks:
        return tr("UDisks2 "
                  "が動いていないため、WG-N10（%"
                  "1）を取り外せません。ファイルマネージャーでマウントを解除してください。")
            .arg(root);
    case EjectResult::NotPermitted:
        return tr("このセッションでは WG-N10（%1）の取り外しが許可されていません。").arg(root);
    case EjectResult::Failed:
        break;
    }
    // Reached for Failed, the one result explained by the message that came with the outcome.
    return tr("WG-N10（%1）を取り外せません（%2）。").arg(root, outcome.message);
}

// Says nothing itself when there is no path: Locate has warned, or the user has cancelled the
// choice.
void DeviceCommands::OpenDeviceFolder(const QString& folderName)
{
    QString path;
    if (Locate(folderName, &path))
        m_hooks->opener(path);
}

QString DeviceCommands::FailureReason(const FailedPage& page)
{
    const QString system = page.systemError != 0 ? SystemErrorText(page.systemError) : QString();
    switch (page.failure) {
    case CopyFailure::Cancelled:
        return tr("送信を取り消しました。");
    case CopyFailure::CannotRead:
        return tr("ワークフォルダーのファイルを読み込めません（%1）。").arg(system);
    case CopyFailure::DeviceFull:
        return tr("WG-N10の空き容量が足りません。");
    case CopyFailure::CannotWrite:
        return tr("WG-N10に書き込めません（%1）。").arg(system);
    case CopyFailure::NameTaken:
        return tr("IMPORTに同じ名前のフォルダーがあります。");
    }
    // For a failure that none of the cases names, the text that came with the page is used.
    return page.reason;
}

QString DeviceCommands::NoRoomText(const SendFit& fit)
{
    const QLocale locale;
    // The two number calls fill %1 and %2; the last call fills %3 and %4 together.
    return tr("WG-N10の空き容量が足りないため、送りませんでした。%1 ページのうち入るのは %2 ページです（必要 "
              "%3、空き %4）。")
        .arg(fit.pages)
        .arg(fit.fitting)
        .arg(locale.formattedDataSize(fit.needed), locale.formattedDataSize(fit.available));
}

QString DeviceCommands::StopText(const SendReport& report)
{
    switch (report.stop) {
    case SendStop::None:
        break;
    case SendStop::DeviceGone:
        // Pages count as arrived whether they were copied now, kept at the user's answer or
        // already identical: 5 copied, 2 kept and 1 identical of 20 read as 8 of 20.
        return tr("WG-N10が取り外されたため、送るのをやめました。%1 ページのうち %2 ページが届いています。")
            .arg(report.total)
            .arg(report.copied.size() + report.kept.size() + report.identical.size());
    case SendStop::ImportIsLink:
        return tr("WG-N10のIMPORTがシンボリックリンクのため、送りませんでした。");
    case SendStop::ImportElsewhere:
        return tr("WG-N10のIMPORTに別のボリュームがマウントされているため、送りませんでした。");
    case SendStop::ImportUnusable:
        return tr("WG-N10のIMPORTを開けないため、送りませんでした（%1）。")
            .arg(SystemErrorText(report.stopError));
    }
    return QString();
}

// ReportWithMessageBox shortens this text by counting lines from the end, so the pages must stay
// last and nothing may follow them.
QString DeviceCommands::FailureText(const SendReport& report)
{
    QStringList lines;
    if (report.stop != SendStop::None) {
        // One sentence for the stop; the pages it kept from the device are not listed one by one.
        lines << StopText(report);
        // A stop without failed pages is told by its sentence alone; going on would add a line
        // about 0 pages.
        if (report.failed.isEmpty())
            return lines.join(QLatin1Char('\n'));
        lines << QString();
    }
    lines << tr("次の %1 ページはWG-N10に届いていません。").arg(report.failed.size()) << QString();
    for (const FailedPage& page : report.failed)
        lines << QStringLiteral("%1: %2").arg(page.name, FailureReason(page));
    return lines.join(QLatin1Char('\n'));
}
