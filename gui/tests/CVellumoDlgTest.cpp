// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/CVellumoDlg.h"
#include "testsupport/PaintCounter.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

#include <unistd.h>

#include "gui/CSettingDlg.h"
#include "gui/DeviceCommands.h"
#include "gui/PageListWatch.h"
#include "settings/SettingsFile.h"
#include "testsupport/DialogTemplate.h"
#include "testsupport/WindowTestSupport.h"

namespace {

// Template order, which is the tab order.
const TemplateControl kControls[] = {
    {"closeButton", "閉じる", 272, 296, 41, 16},
    {"sendButton", "送る", 228, 296, 43, 16},
    {"pageList", "", 4, 24, 312, 268},
    {"deleteAllButton", "全削除", 4, 296, 43, 16},
    {"openImportButton", "IMPORTを開く", 4, 4, 52, 16},
    {"openExportButton", "EXPORTを開く", 56, 4, 52, 16},
    {"openBackupButton", "BACKUPを開く", 108, 4, 52, 16},
    {"settingsButton", "設定...", 271, 4, 43, 15},
    {"openWorkButton", "ワークを開く", 160, 4, 52, 16},
    {"pasteButton", "貼り付け", 92, 296, 43, 16},
    {"deleteSelectedButton", "選択を削除", 48, 296, 43, 16},
};

// Fixture for the main window over scratch folders. The window does not exist until Start, so a
// test first writes the files that the opening list is to find, or writes them afterwards to see
// whether something lists the folder again. Boxes, programs to open and settings dialogs are
// replaced through the window's setters, so a click returns without waiting for a user.
class WindowTest : public ::testing::Test {
protected:
    // Builds the window over the folders as they are now, and shows it (the first show lists).
    void Start()
    {
        // A test that reopens the window resets it first. Assigning here would build the new
        // window while the old one still stood, and the old one's settings reach the disk when it
        // is destroyed.
        window = std::make_unique<CVellumoDlg>(folder, folders.settings);
        window->SetOpener(std::make_unique<RecordingOpener>(opened));
        // What the window tells the user is recorded, not shown in a box that would wait.
        window->SetNotifier([this](const QString&, const QString& text, const QString&) { notices << text; });
        window->show();
    }
    QString Work(const QString& name) const { return folders.work + '/' + name; }
    // Writes straight into the folder, behind the window's back. A failed ASSERT leaves only this
    // helper, and the test goes on.
    void AddPages(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            ASSERT_TRUE(WritePage(Work(name), PlainPicture(Qt::gray))) << name;
        }
    }
    QListWidget* List() const { return window->findChild<QListWidget*>("pageList"); }
    QPushButton* Button(const char* name) const { return window->findChild<QPushButton*>(name); }
    QStringList Labels() const
    {
        QStringList labels;
        for (int row = 0; row < List()->count(); ++row) {
            labels << List()->item(row)->text();
        }
        return labels;
    }
    void Select(std::initializer_list<const char*> labels)
    {
        for (const char* label : labels) {
            // value(0) is null for a label that is not listed, so the pages must be in the list
            // before they are selected. Each call adds to the selection.
            List()->findItems(label, Qt::MatchExactly).value(0)->setSelected(true);
        }
    }
    // A file manager offering copy or move: the window must answer copy, or the files would go.
    void Drop(QMimeData& data)
    {
        // The same offer goes into both events, and the enter event has to be accepted before a
        // drop means anything.
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
        // Shift proposes the move.
        QDragEnterEvent enter(QPoint(100, 100), offered, &data, Qt::LeftButton, Qt::ShiftModifier);
        QCoreApplication::sendEvent(window.get(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(100, 100), offered, &data, Qt::LeftButton, Qt::ShiftModifier);
        // A precondition for the last check: with copy already proposed, a window that merely took
        // the proposal would pass too.
        ASSERT_EQ(drop.proposedAction(), Qt::MoveAction);
        QCoreApplication::sendEvent(window.get(), &drop);
        EXPECT_TRUE(drop.isAccepted());
        EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
        // Runs the calls queued to the window, so that work the drop handler put off is done
        // before the test looks, and while the caller's data still exists.
        QCoreApplication::sendPostedEvents(window.get(), QEvent::MetaCall);
    }

    // The order of the members matters. The work folder is built from folders, and the window,
    // declared last, is destroyed first, while the folders it writes its settings to and the lists
    // its callbacks fill are still there.
    TestFolders folders;
    WorkFolder folder{folders.work};
    QStringList opened;
    QStringList notices;
    std::unique_ptr<CVellumoDlg> window;
};

TEST_F(WindowTest, ControlsSitWhereTheTemplatePutsThem)
{
    Start();
    EXPECT_EQ(window->windowTitle(), "Inkferry");
    // It opens within the screen, which offscreen is smaller than the template.
    window->resize(QSize(319, 314) * kDialogUnit);
    ExpectDialogTemplate(*window, QSize(319, 314), kControls, std::size(kControls),
                         TemplateSizing::Resizable);
    EXPECT_TRUE(window->acceptDrops());
    QListWidget* list = List();
    EXPECT_EQ(list->viewMode(), QListView::IconMode);
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Sorting is by the item's text. The page numbers are padded to five digits, so text order is
    // page order: 00009.bmp comes before 00010.bmp.
    EXPECT_TRUE(list->isSortingEnabled());
}

TEST_F(WindowTest, FirstShowOfAnEmptyFolderGivesAnEmptyButtonFaceList)
{
    // A wrong value to start from, so that the 0 below can only come from a recount at the first
    // show.
    folder.SetPageCounter(9);
    Start();
    EXPECT_EQ(List()->count(), 0);
    EXPECT_EQ(folder.PageCounter(), 0);
    EXPECT_EQ(List()->palette().color(QPalette::Base), List()->palette().color(QPalette::Button));
}

TEST_F(WindowTest, FirstShowListsThePagesWithThumbnails)
{
    AddPages({"00001.bmp", "00002.bmp", "00005.bmp"});
    // A file with a page's name but no picture in it is still listed and counts for the numbering;
    // it just gets no icon.
    ASSERT_TRUE(WriteText(Work("00003.bmp"), "not a picture"));
    Start();
    EXPECT_EQ(Labels(), (QStringList{"00001.bmp", "00002.bmp", "00003.bmp", "00005.bmp"}));
    // The counter is the highest page number and not the number of files: four files, with 00004
    // absent, give 5.
    EXPECT_EQ(folder.PageCounter(), 5);
    EXPECT_EQ(List()->iconSize(), QSize(60, 70));
    const bool pictured[] = {true, true, false, true};
    for (int row = 0; row < 4; ++row) {
        const QListWidgetItem* item = List()->item(row);
        EXPECT_EQ(item->data(Qt::UserRole).toInt(), row);
        EXPECT_EQ(!item->icon().isNull(), pictured[row]) << row;
    }
    // The icon itself is made at the size the view shows, so nothing is scaled when it is drawn.
    EXPECT_EQ(List()->item(0)->icon().availableSizes().value(0), QSize(60, 70));
}

TEST_F(WindowTest, RebuildShowsItsProgressInTheCaption)
{
    // The window is shown while the folder is empty, so the captions recorded below belong to the
    // one rebuild asked for by hand.
    Start();
    AddPages({"00001.bmp"});
    for (int page = 2; page <= 12; ++page) {
        // Five digits with leading zeros: page 2 gives 00002.bmp and page 12 gives 00012.bmp.
        ASSERT_TRUE(
            QFile::copy(Work("00001.bmp"), Work(QStringLiteral("%1.bmp").arg(page, 5, 10, QChar('0')))));
    }
    QStringList captions;
    QObject::connect(window.get(), &QWidget::windowTitleChanged,
                     [&](const QString& title) { captions << title; });
    // Called directly, with the captions compared as soon as it returns: twelve counts from 1/12
    // to 12/12, then the plain title, 13 in all.
    window->RefreshPageList();
    QStringList expected;
    for (int page = 1; page <= 12; ++page) {
        expected << QStringLiteral("サムネイル作成... %1/12").arg(page);
    }
    expected << "Inkferry";
    EXPECT_EQ(captions, expected);
}

TEST_F(WindowTest, RebuildOfAnExposedWindowDoesNotRepaintTheListForEveryPage)
{
    constexpr int kPages = 400;
    Start();
    // A window that is not exposed gets no paint events, and a count of them would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    AddPages({"00001.bmp"});
    for (int page = 2; page <= kPages; ++page) {
        ASSERT_TRUE(
            QFile::copy(Work("00001.bmp"), Work(QStringLiteral("%1.bmp").arg(page, 5, 10, QChar('0')))));
    }
    int captions = 0;
    QObject::connect(window.get(), &QWidget::windowTitleChanged, [&] { ++captions; });
    PaintCounter counter;
    // An item view paints on its viewport, so the filter has to sit there and not on the list
    // widget.
    List()->viewport()->installEventFilter(&counter);
    window->RefreshPageList();
    EXPECT_EQ(List()->count(), kPages);
    // All the items are there when the call returns, but the caption may still be counting
    // thumbnails. The plain title marks the end of that work.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->windowTitle() == "Inkferry"; }, 10000));
    // Counts the items that have an icon by now. The one caption more is the return to the plain
    // title, so 400 icons would mean 401 captions.
    int pictured = 0;
    for (int row = 0; row < kPages; ++row)
        pictured += !List()->item(row)->icon().isNull();
    EXPECT_EQ(captions, pictured + 1); // every thumbnail made still goes to the caption
    // Each repaint lays out every item so far; one per page made the rebuild quadratic.
    EXPECT_GT(counter.paints, 0);
    // For 400 pages the limit is 100 repaints; one for each page would give about 400.
    EXPECT_LT(counter.paints, kPages / 4);
}

TEST_F(WindowTest, DroppedBatchBecomesPagesInNameOrder)
{
    Start();
    const QString dropped = folders.root.filePath("dropped");
    QDir().mkpath(dropped);
    ASSERT_TRUE(PlainPicture(Qt::white).save(dropped + "/c.png"));
    ASSERT_TRUE(PlainPicture(Qt::black).save(dropped + "/b.png"));
    ASSERT_TRUE(WriteText(dropped + "/a.txt", "あいう"));
    ASSERT_TRUE(WriteText(dropped + "/noextension", "x"));
    // The files are handed over out of order: c, noextension, b, a. Sorted by name, a.txt becomes
    // page 1, b.png page 2 and c.png page 3, and noextension uses up no number.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(dropped + "/c.png"), QUrl::fromLocalFile(dropped + "/noextension"),
                  QUrl::fromLocalFile(dropped + "/b.png"), QUrl::fromLocalFile(dropped + "/a.txt")});
    // File managers offer the paths as text too. Taking that as well would make a fourth page.
    data.setText("these paths as text are not taken");
    Drop(data);
    EXPECT_EQ(Labels(), (QStringList{"00001.bmp", "00002.bmp", "00003.bmp"}));
    EXPECT_EQ(folder.PageCounter(), 3);
    EXPECT_EQ(CentreGrey(Work("00002.bmp")), 0);   // b.png
    EXPECT_EQ(CentreGrey(Work("00003.bmp")), 255); // c.png
    EXPECT_EQ(window->windowTitle(), "Inkferry");
    ASSERT_EQ(notices.size(), 1); // the one item that gave nothing is named
    EXPECT_TRUE(notices[0].contains(QStringLiteral("noextension: 拡張子がありません")))
        << notices[0].toStdString();
}

TEST_F(WindowTest, PictureDroppedFromABrowserIsTakenLikeAPastedBitmap)
{
    Start();
    QMimeData data;
    // An address that is no local file, so the page has to come from the picture data beside it.
    data.setUrls({QUrl("https://example.org/picture.png")});
    data.setImageData(PlainPicture(Qt::black));
    Drop(data);
    EXPECT_EQ(Labels(), QStringList{"00001.bmp"});
    // 0 is the black of the picture data; blank white paper would give 255.
    EXPECT_EQ(CentreGrey(Work("00001.bmp")), 0);
}

// One state of the clipboard and the number of pages that pasting it should add.
struct PasteCase {
    const char* name;
    // Makes new data at each call, because the clipboard takes ownership of what it is given. The
    // argument is a folder for files that the data points to.
    std::function<QMimeData*(const QString& scratch)> clipboard;
    int pages;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const PasteCase& c, std::ostream* out)
{
    *out << c.name;
}

class WindowPaste : public WindowTest, public ::testing::WithParamInterface<PasteCase> {};

// The folder already holds page 4, so the new pages must continue from 5 and leave the old one
// alone. Two pages give 00005.bmp and 00006.bmp; with none the loop does not run and the old page
// is all that is expected.
TEST_P(WindowPaste, PastesTextFirstThenAPicture)
{
    AddPages({"00004.bmp"});
    Start();
    QGuiApplication::clipboard()->setMimeData(GetParam().clipboard(folders.root.path()));
    Button("pasteButton")->click();
    QStringList expected{"00004.bmp"};
    for (int page = 5; page < 5 + GetParam().pages; ++page) {
        expected << QStringLiteral("%1.bmp").arg(page, 5, 10, QChar('0'));
    }
    // Checks the folder and the list separately, since a page could be written without the list
    // being rebuilt.
    EXPECT_EQ(FileNames(folders.work), expected);
    EXPECT_EQ(Labels(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Clipboard, WindowPaste,
    ::testing::Values(PasteCase{"Text",
                                [](const QString&) {
                                    auto* data = new QMimeData;
                                    data->setText("貼り付けた文");
                                    return data;
                                },
                                1},
                      PasteCase{"TextBeforePicture",
                                [](const QString&) {
                                    auto* data = new QMimeData;
                                    data->setText("https://example.org/picture.png");
                                    // Text and picture together give one page, not one of each.
                                    data->setImageData(PlainPicture(Qt::black));
                                    return data;
                                },
                                1},
                      PasteCase{"Picture",
                                [](const QString&) {
                                    auto* data = new QMimeData;
                                    data->setImageData(PlainPicture(Qt::black));
                                    return data;
                                },
                                1},
                      PasteCase{"CopiedFilesAreDropped",
                                [](const QString& scratch) {
                                    PlainPicture(Qt::black).save(scratch + "/one.png");
                                    PlainPicture(Qt::white).save(scratch + "/two.png");
                                    auto* data = new QMimeData;
                                    data->setUrls({QUrl::fromLocalFile(scratch + "/one.png"),
                                                   QUrl::fromLocalFile(scratch + "/two.png")});
                                    // Copied files carry their paths as text. The expected two
                                    // pages show that the files go before the text, which would
                                    // have given one page.
                                    data->setText(scratch + "/one.png\n" + scratch + "/two.png");
                                    return data;
                                },
                                2},
                      PasteCase{"Nothing", [](const QString&) { return new QMimeData; }, 0}),
    [](const ::testing::TestParamInfo<PasteCase>& info) { return std::string(info.param.name); });

TEST_F(WindowTest, EmptyClipboardDoesNotRebuild)
{
    Start();
    AddPages({"00001.bmp"}); // appears only if something rebuilds
    QGuiApplication::clipboard()->setMimeData(new QMimeData);
    Button("pasteButton")->click();
    // Looked at straight after the click. Given time, the window would pick up the new file by
    // itself, as it does for other programs' pages.
    EXPECT_EQ(List()->count(), 0);
}

TEST_F(WindowTest, DeletingTheSelectionRemovesThoseFilesAndRecounts)
{
    AddPages({"00001.bmp", "00002.bmp", "00005.bmp"});
    Start();
    Select({"00005.bmp"});
    // With 5 gone the highest number left is 2, so the counter falls from 5 to 2 and the next page
    // is 00003.bmp: the numbers at the end are used again.
    Button("deleteSelectedButton")->click();
    EXPECT_EQ(FileNames(folders.work), (QStringList{"00001.bmp", "00002.bmp"}));
    EXPECT_EQ(Labels(), (QStringList{"00001.bmp", "00002.bmp"}));
    EXPECT_EQ(folder.PageCounter(), 2);
    EXPECT_EQ(folder.NextPage().path, Work("00003.bmp"));
}

TEST_F(WindowTest, DeletingWithNothingSelectedDoesNothing)
{
    AddPages({"00001.bmp"});
    Start();
    AddPages({"00002.bmp"}); // appears only if something rebuilds
    Button("deleteSelectedButton")->click();
    EXPECT_EQ(FileNames(folders.work), (QStringList{"00001.bmp", "00002.bmp"}));
    EXPECT_EQ(Labels(), QStringList{"00001.bmp"});
}

TEST_F(WindowTest, DeleteAllAsksNamingThePagesAndTheOtherFilesThenRemovesThemButNotSubFolders)
{
    AddPages({"00001.bmp", "00002.bmp"});
    // The folder may hold files that are not pages. They are missing from the list, yet deleting
    // all removes them, which is why the question has to name them.
    ASSERT_TRUE(WriteText(Work("notes.txt"), "the user's"));
    ASSERT_TRUE(WriteText(Work("photo.png"), "the user's"));
    ASSERT_TRUE(QDir().mkpath(Work("sub")));
    ASSERT_TRUE(WriteText(Work("sub/inner.txt"), "kept"));
    Start();
    EXPECT_EQ(Labels(), (QStringList{"00001.bmp", "00002.bmp"}));
    QList<CVellumoDlg::Question> asked;
    // Captured by reference, so setting it to true further down changes what the same asker
    // answers the second time.
    bool answer = false;
    window->SetAsker([&](const CVellumoDlg::Question& question) {
        asked << question;
        return answer;
    });

    Button("deleteAllButton")->click();
    ASSERT_EQ(asked.size(), 1);
    const QString text = asked[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("2 ページ"))) << text.toStdString();
    EXPECT_TRUE(text.contains("notes.txt") && text.contains("photo.png")) << text.toStdString();
    // What lies in a sub-folder is kept, so the question does not mention it.
    EXPECT_FALSE(text.contains("inner.txt"));
    // After a refusal both the files and the list must be as they were.
    EXPECT_EQ(FileNames(folders.work), (QStringList{"00001.bmp", "00002.bmp", "notes.txt", "photo.png"}));
    EXPECT_EQ(List()->count(), 2);

    answer = true;
    Button("deleteAllButton")->click();
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(FileNames(folders.work), QStringList{});
    // Only files directly in the work folder go; the sub-folder and its content stay.
    EXPECT_TRUE(QFile::exists(Work("sub/inner.txt")));
    EXPECT_EQ(List()->count(), 0);
    EXPECT_EQ(folder.PageCounter(), 0);

    Button("deleteAllButton")->click(); // nothing left to ask about
    EXPECT_EQ(asked.size(), 2);
}

TEST_F(WindowTest, DeleteAllNamesTenOtherFilesAndCountsTheRest)
{
    AddPages({"00001.bmp"});
    // Two digits keep name order and number order the same, so the ten names shown are file01 to
    // file10.
    for (int i = 1; i <= 12; ++i)
        ASSERT_TRUE(WriteText(Work(QStringLiteral("file%1.txt").arg(i, 2, 10, QChar('0'))), "x"));
    Start();
    CVellumoDlg::Question asked;
    window->SetAsker([&](const CVellumoDlg::Question& question) {
        asked = question;
        return false;
    });
    Button("deleteAllButton")->click();
    // The text gives the total, 12, then ten names, then the rest as a number: 12 - 10 = 2. The
    // full list, with file12.txt, is in the details.
    EXPECT_TRUE(asked.text.contains(QStringLiteral("12 個"))) << asked.text.toStdString();
    EXPECT_TRUE(asked.text.contains("file10.txt"));
    EXPECT_FALSE(asked.text.contains("file11.txt"));
    EXPECT_TRUE(asked.text.contains(QStringLiteral("ほか 2 個"))) << asked.text.toStdString();
    EXPECT_TRUE(asked.details.contains("file12.txt"));
    // The answer was no, so the page and the 12 other files are all still there: 13.
    EXPECT_EQ(FileNames(folders.work).size(), 13);
}

TEST_F(WindowTest, EnterOnDeleteAllAsksAndEnterOnTheQuestionDeletesNothing)
{
    AddPages({"00001.bmp"});
    ASSERT_TRUE(WriteText(Work("notes.txt"), "the user's"));
    Start();
    QString defaultAnswer;
    bool asked = false;
    // Enter on the question as it shows; whatever is still open a moment later is closed, so
    // that a fault ends the test instead of hanging it.
    QTimer::singleShot(0, window.get(), [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        asked = true;
        defaultAnswer = box->defaultButton() ? box->defaultButton()->text() : QString();
        QTest::keyClick(box, Qt::Key_Return);
        // The box is the timer's context, so once Enter has closed and destroyed it, the timer
        // goes too and does not touch a dead object.
        QTimer::singleShot(500, box, [box] { box->reject(); });
    });
    Button("deleteAllButton")->setFocus();
    // The key goes to the focused button and not to the list, where Enter would send the pages.
    QTest::keyClick(Button("deleteAllButton"), Qt::Key_Return);
    EXPECT_TRUE(asked);
    EXPECT_EQ(defaultAnswer, QStringLiteral("キャンセル"));
    EXPECT_EQ(FileNames(folders.work), (QStringList{"00001.bmp", "notes.txt"}));
    EXPECT_EQ(List()->count(), 1);
}

// Pages other programs add or remove while the window is open (inkferry-pages add, a file
// manager) show without a command of ours, a whole batch in one rebuild.
TEST_F(WindowTest, TheListFollowsTheFolderAsOtherProgramsChangeItOneRebuildABatch)
{
    AddPages({"00001.bmp"});
    Start();
    // Each rebuild begins with a caption that counts from 1, so those captions count the rebuilds.
    // The slash keeps 10/1000 or 100/1000 from matching.
    int rebuilds = 0;
    QObject::connect(window.get(), &QWidget::windowTitleChanged, [&](const QString& title) {
        rebuilds += title.startsWith(QStringLiteral("サムネイル作成... 1/"));
    });
    // Hard links to one picture make a thousand pages without writing a thousand pictures.
    const QByteArray first = QFile::encodeName(Work("00001.bmp"));
    for (int page = 2; page <= 1000; ++page) {
        // As the companion writes: beside under a hidden name, then renamed.
        const QByteArray beside = QFile::encodeName(Work(".page.part"));
        // link fails if the name exists. The rename below frees the hidden name again for the next
        // page.
        ASSERT_EQ(::link(first.constData(), beside.constData()), 0);
        ASSERT_TRUE(
            QFile::rename(Work(".page.part"), Work(QStringLiteral("%1.bmp").arg(page, 5, 10, QChar('0')))));
        // Lets the window hear of the changes 40 times while the batch is still arriving, so a
        // rebuild at each report would show in the count.
        if (page % 25 == 0)
            QApplication::processEvents();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return List()->count() == 1000; }, 10000));
    // The list is already complete; waiting three more quiet periods gives a needless second
    // rebuild time to appear.
    QTest::qWait(3 * PageListWatch::kQuietMilliseconds);
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(folder.PageCounter(), 1000);

    for (int page = 991; page <= 1000; ++page)
        ASSERT_TRUE(QFile::remove(Work(QStringLiteral("%1.bmp").arg(page, 5, 10, QChar('0')))));
    // Ten pages removed, 991 to 1000, leave 990. The counter of rebuilds runs on from the first
    // batch, so one more makes 2.
    ASSERT_TRUE(QTest::qWaitFor([&] { return List()->count() == 990; }, 10000));
    EXPECT_EQ(rebuilds, 2);
    EXPECT_EQ(folder.PageCounter(), 990);
}

TEST_F(WindowTest, TheWindowsOwnChangesRebuildOnce)
{
    AddPages({"00001.bmp", "00002.bmp", "00003.bmp"});
    Start();
    int rebuilds = 0;
    // Connected after Start, so the listing at the first show is not counted.
    QObject::connect(window.get(), &QWidget::windowTitleChanged, [&](const QString& title) {
        rebuilds += title.startsWith(QStringLiteral("サムネイル作成... 1/"));
    });
    Select({"00002.bmp"});
    Button("deleteSelectedButton")->click();
    // The folder watch sees the window's own deletion too. The wait is long enough for it to cause
    // a second rebuild if it were going to.
    QTest::qWait(3 * PageListWatch::kQuietMilliseconds);
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(Labels(), (QStringList{"00001.bmp", "00003.bmp"}));
}

TEST_F(WindowTest, DeletingPagesNearTheEndKeepsTheViewAndTheCursorWhereTheyWere)
{
    AddPages({"00001.bmp"});
    const QByteArray first = QFile::encodeName(Work("00001.bmp"));
    for (int page = 2; page <= 300; ++page) {
        const QByteArray name =
            QFile::encodeName(Work(QStringLiteral("%1.bmp").arg(page, 5, 10, QChar('0'))));
        ASSERT_EQ(::link(first.constData(), name.constData()), 0);
    }
    Start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QListWidget* list = List();
    list->setFocus();
    list->scrollToBottom();
    Select({"00290.bmp", "00291.bmp"});
    // Select moves the cursor to 292 and adds that page to the selection, keeping 290 and 291. All
    // three are deleted, which leaves 300 - 3 = 297 and puts the cursor on 293.
    list->setCurrentItem(list->findItems("00292.bmp", Qt::MatchExactly).value(0),
                         QItemSelectionModel::Select);
    const int scrolled = list->verticalScrollBar()->value();
    // A precondition: in a view that was not scrolled, a jump back to the top could not be
    // noticed.
    ASSERT_GT(scrolled, 0);
    Button("deleteSelectedButton")->click();
    ASSERT_EQ(list->count(), 297);
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->text(), "00293.bmp"); // the page after the deleted ones
    EXPECT_TRUE(list->selectedItems().isEmpty());
    // One row of leeway, as losing three items may shorten the list by a row and move the end of
    // the scroll range.
    EXPECT_NEAR(list->verticalScrollBar()->value(), scrolled, list->gridSize().height());
    EXPECT_TRUE(list->viewport()->rect().intersects(list->visualItemRect(list->currentItem())));
}

TEST_F(WindowTest, SendWithNoPagesSaysThereIsNothingToSendAndLooksForNoDevice)
{
    Start();
    QStringList warnings;
    // The only volume offered is the scratch folder, so a search for the device would fail and
    // warn. No warning therefore means that no search was made.
    window->Device()->SetRootsProvider([this] { return QStringList{folders.root.path() + '/'}; });
    window->Device()->SetWarner([&](const QString&, const QString& text) { warnings << text; });
    Button("sendButton")->click();
    EXPECT_EQ(notices, QStringList{"送るページがありません。"});
    EXPECT_TRUE(warnings.isEmpty());

    // A page another program wrote a moment ago, not listed yet, is sent.
    notices.clear();
    AddPages({"00001.bmp"});
    // The click has to read the folder again first. The warning about the device shows that the
    // new page was found, since with no pages the search is not reached.
    Button("sendButton")->click();
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(warnings, QStringList{"WG-N10が見つかりません。"});
    EXPECT_EQ(Labels(), QStringList{"00001.bmp"});
}

TEST_F(WindowTest, OpensTheWorkFolderAndTheSelectedPagesInListOrder)
{
    AddPages({"00001.bmp", "00002.bmp", "00003.bmp"});
    Start();
    Button("openWorkButton")->click();
    // Selected in the order 3, 1 but opened in the order of the list, 1, 3.
    Select({"00003.bmp", "00001.bmp"});
    // The selection is what opens, not the item under the pointer.
    emit List()->itemDoubleClicked(List()->item(1));
    EXPECT_EQ(opened, (QStringList{folders.work, Work("00001.bmp"), Work("00003.bmp")}));
}

TEST_F(WindowTest, EnterSendsWithoutClosingAndEscapeCloses)
{
    AddPages({"00001.bmp"});
    Start();
    QStringList warnings;
    // A volume without the device's folders.
    window->Device()->SetRootsProvider([this] { return QStringList{folders.root.path() + '/'}; });
    window->Device()->SetWarner([&](const QString&, const QString& text) { warnings << text; });
    List()->setFocus();
    // The key goes to the list, where a user's focus would be, and still has to reach the window
    // as a command to send.
    QTest::keyClick(List(), Qt::Key_Return);
    EXPECT_EQ(warnings, QStringList{"WG-N10が見つかりません。"});
    EXPECT_TRUE(window->isVisible());
    QTest::keyClick(List(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Rejected);
}

TEST_F(WindowTest, ConfirmedSettingsApplyAndRebuildAtTheNewSize)
{
    AddPages({"00001.bmp"});
    Start();
    // Runs in place of showing the dialog. The controls are filled first, then edited, then
    // accepted; the result returned tells the window whether to apply the values.
    window->SetSettingsRunner([](CSettingDlg& dialog) {
        dialog.UpdateData(false);
        dialog.findChild<QCheckBox*>("largeItemsCheck")->setChecked(true);
        dialog.findChild<QLineEdit*>("leftMarginEdit")->setText("12");
        dialog.accept();
        return dialog.result();
    });
    // Written after the first listing, so its label below proves that the confirmed settings led
    // to a rebuild.
    AddPages({"00002.bmp"});
    Button("settingsButton")->click();
    EXPECT_EQ(window->Settings().LeftMargin, 12);
    EXPECT_EQ(window->Settings().LargeItems, 1);
    // Large items double both sides, from 60 x 70 to 120 x 140, and the thumbnails are made again
    // at that size.
    EXPECT_EQ(List()->iconSize(), QSize(120, 140));
    EXPECT_EQ(Labels(), (QStringList{"00001.bmp", "00002.bmp"}));
    EXPECT_EQ(List()->item(0)->icon().availableSizes().value(0), QSize(120, 140));
}

TEST_F(WindowTest, CancelledSettingsChangeNothingAndDoNotRebuild)
{
    Start();
    const PageSettings before = window->Settings();
    // Changes a control and also picks a font, which goes through the dialog's own handler, so
    // that cancelling has both kinds of change to discard.
    window->SetSettingsRunner([](CSettingDlg& dialog) {
        dialog.UpdateData(false);
        dialog.findChild<QCheckBox*>("largeItemsCheck")->setChecked(true);
        dialog.SetFontChooser(
            [](const QFont&, QWidget*) { return std::optional<QFont>(QFont("IPAGothic")); });
        dialog.OnBrowseFont();
        dialog.reject();
        return dialog.result();
    });
    AddPages({"00001.bmp"});
    Button("settingsButton")->click();
    EXPECT_EQ(window->Settings(), before);
    EXPECT_EQ(List()->count(), 0);
}

TEST_F(WindowTest, SettingsAreWrittenAtCloseAndReadAtTheNextStart)
{
    Start();
    window->SetSettingsRunner([](CSettingDlg& dialog) {
        dialog.UpdateData(false);
        dialog.findChild<QCheckBox*>("largeItemsCheck")->setChecked(true);
        dialog.findChild<QLineEdit*>("tabCountEdit")->setText("8");
        dialog.accept();
        return dialog.result();
    });
    Button("settingsButton")->click();
    const QString file = folders.settings + "/init.data";
    EXPECT_FALSE(QFile::exists(file)) << "written before the window closed";
    // Destroying the window is what writes the settings. It also has to happen before the next
    // Start, which reads them.
    window.reset();
    ASSERT_EQ(QFile(file).size(), 128);

    AddPages({"00001.bmp"});
    Start();
    EXPECT_EQ(window->Settings().TabCount, 8);
    EXPECT_EQ(window->Settings().LargeItems, 1);
    // The stored size already applies to the first listing, without a visit to the settings
    // dialog.
    EXPECT_EQ(List()->iconSize(), QSize(120, 140));
}

} // namespace
