// SPDX-License-Identifier: GPL-3.0-or-later
// The window's intake on its worker: the window goes on handling events, a progress dialog with
// キャンセル shows after about half a second, and nothing else starts while an intake runs.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <mutex>

#include "gui/CVellumoDlg.h"
#include "gui/DeviceCommands.h"
#include "testsupport/TestVolume.h"
#include "testsupport/WindowTestSupport.h"

namespace {

// Pages that are made only when the test lets them: each waits for a permit (five seconds at
// most, so that a fault shows as a failure, not a hang).
struct Gate {
    // Guards the counters between the GUI thread, which grants permits, and the workers, which use
    // them up.
    std::mutex mutex;
    std::condition_variable changed;
    // Shared pool: whichever source wakes first takes from it.
    int permits = 0;
    std::map<QString, int> permitsFor; // by source name: for that source only
    // Counts a page before its picture reaches the sink, so Made() >= 1 does not mean that a file
    // is on disk yet. Pages made after a timeout count too.
    int made = 0;
    int timedOut = 0;
    QStringList produced; // "<file>:<page>" in the order made

    void Permit(int more)
    {
        {
            std::lock_guard lock(mutex);
            permits += more;
        }
        // All waiters are woken because they wait for different things: a single wake-up could go
        // to a source that a permit for another name does not help. The lock is released first, so
        // that a woken worker can take it at once.
        changed.notify_all();
    }
    void PermitFor(const QString& name, int more)
    {
        {
            // The name is the file's name up to its first dot, "a" for a.gate3. An unknown name
            // starts at 0, so a permit may be granted before its source exists.
            std::lock_guard lock(mutex);
            permitsFor[name] += more;
        }
        changed.notify_all();
    }
    int Made()
    {
        std::lock_guard lock(mutex);
        return made;
    }
};

// Makes a fixed number of plain pictures, taking one permit from the gate before each. This lets a
// test hold an intake open at a chosen page and release it from the GUI thread.
class GateSource : public PageSource {
public:
    GateSource(std::shared_ptr<Gate> gate, QString name, int pages)
        : m_gate(std::move(gate)), m_name(std::move(name)), m_pages(pages)
    {
    }

    SourceOutcome Produce(PageSink& sink) override
    {
        for (int page = 1; page <= m_pages; ++page) {
            {
                // Held for the wait and the counting only. Were it still held while the sink takes
                // the picture, Permit() and Made() would block the GUI thread for that time.
                std::unique_lock lock(m_gate->mutex);
                // A reference into a std::map stays valid when other keys are added, so
                // PermitFor() may add another name during the wait and own is still this source's
                // count.
                int& own = m_gate->permitsFor[m_name];
                // False only if five seconds pass without a permit. The page is then made all the
                // same and none is used up, so the intake ends and timedOut shows the fault. A
                // source's own permits go first: with own at 1 and permits at 10, own drops to 0
                // and permits stays at 10.
                if (!m_gate->changed.wait_for(lock, std::chrono::seconds(5),
                                              [&] { return own > 0 || m_gate->permits > 0; }))
                    ++m_gate->timedOut;
                else
                    --(own > 0 ? own : m_gate->permits);
                ++m_gate->made;
                m_gate->produced << QStringLiteral("%1:%2").arg(m_name).arg(page);
            }
            Raster picture;
            if (!picture.Create(6, 7, 24))
                return {IntakeRefusal::Damaged, QStringLiteral("no raster")};
            // Odd pages are black and even ones white, so a file's centre grey tells which kind it
            // came from.
            picture.Image().fill(page % 2 ? Qt::black : Qt::white);
            // False from the sink means stop: this source makes no further page, though the
            // current one is already counted in made.
            if (!sink.TakePicture(picture))
                return {IntakeRefusal::Stopped, QStringLiteral("stopped")};
        }
        return {};
    }

private:
    // Shared with the fixture and the source factory, so the gate lives as long as the last of
    // them.
    std::shared_ptr<Gate> m_gate;
    QString m_name;
    int m_pages;
};

class WindowIntakeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<CVellumoDlg>(folder, folders.settings);
        window->SetOpener(std::make_unique<RecordingOpener>(opened));
        window->SetNotifier([this](const QString&, const QString& text, const QString&) { notices << text; });
        // Reads answer when the question comes, so a test can set it after SetUp().
        window->SetAsker([this](const CVellumoDlg::Question& question) {
            questions << question.text;
            return answer;
        });
        // No root means no device. The count shows whether a send got as far as looking for one.
        window->Device()->SetRootsProvider([this] {
            ++rootQueries;
            return QStringList();
        });
        // "<name>.gate<pages>": a gated source of that many pages.
        window->SetIntakeSources({[gate = gate](const QString& path) -> std::unique_ptr<PageSource> {
            // For ".../a.gate3" the text after ".gate" gives 3 pages and the file name up to its
            // first dot gives "a". Other paths get null.
            const qsizetype at = path.lastIndexOf(QStringLiteral(".gate"));
            if (at < 0)
                return nullptr;
            return std::make_unique<GateSource>(gate, path.section('/', -1).section('.', 0, 0),
                                                path.mid(at + 5).toInt());
        }});
        window->show();
    }
    QString Dropped(const QString& name)
    {
        QString path = folders.root.filePath(name);
        // The gated source works from the name alone; the content only makes the file exist.
        WriteText(path, "x");
        return path;
    }
    QListWidget* List() const { return window->findChild<QListWidget*>("pageList"); }
    QProgressDialog* Progress() const
    {
        // Only a visible dialog counts, as a hidden one can still be a child of the window.
        for (QProgressDialog* dialog : window->findChildren<QProgressDialog*>())
            if (dialog->isVisible())
                return dialog;
        return nullptr;
    }
    // Runs check on the GUI thread while the intake runs, once condition holds (or 5 s passed).
    void WhenRunning(const std::function<bool()>& condition, const std::function<void()>& check)
    {
        // Has to be set up before the intake: OnDropFiles() on an idle window returns only when
        // the intake is over, and the timer fires from the events handled meanwhile. condition and
        // check are copied because the caller's function objects may be temporaries. Locals they
        // capture by reference are still alive, as the test is then inside OnDropFiles().
        QTimer::singleShot(10, window.get(), [this, condition, check] {
            QElapsedTimer waited;
            waited.start();
            // Events are handled between the looks, so that the progress dialog can appear and the
            // workers' news arrive. check runs even if the time is up, and the test's expectations
            // then show what was missing.
            while (!condition() && waited.elapsed() < 5000)
                QApplication::processEvents(QEventLoop::AllEvents, 10);
            // Recorded before check, which usually grants the permits that let the intake end.
            ranWhileIntake = window->Busy();
            check();
        });
    }

    TestFolders folders;
    WorkFolder folder{folders.work};
    QStringList opened;
    QStringList notices;
    QStringList questions;
    bool answer = false; // to every question
    int rootQueries = 0;
    bool ranWhileIntake = false;
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    std::unique_ptr<CVellumoDlg> window;
};

TEST_F(WindowIntakeTest, TheWindowHandlesEventsWhileTheIntakeRuns)
{
    const QString path = Dropped("a.gate2");
    // If the drop blocked the GUI thread, this timer could not fire, both pages would wait out
    // their five seconds and timedOut would be 2.
    WhenRunning([] { return true; }, [this] { gate->Permit(2); });
    window->OnDropFiles({path});
    EXPECT_TRUE(ranWhileIntake);
    EXPECT_EQ(gate->timedOut, 0); // the permits came from the GUI thread during the intake
    EXPECT_EQ(FileNames(folders.work), (QStringList{"00001.bmp", "00002.bmp"}));
    EXPECT_EQ(List()->count(), 2);
    EXPECT_FALSE(window->Busy());
}

TEST_F(WindowIntakeTest, AProgressDialogShowsTheFilesAndPagesAndCancelKeepsEveryPageMade)
{
    const QStringList paths{Dropped("a.gate3"), Dropped("b.gate2")};
    // a's first page: given to any worker, b's worker could take it and a's page would wait.
    gate->PermitFor(QStringLiteral("a"), 1);
    QString label;
    bool cancelShown = false;
    // The blank after the 1 matters: it matches the page count "1 ページ" but not the file count
    // "1/2", so the check waits until a page has been reported.
    WhenRunning([this] { return Progress() != nullptr && Progress()->labelText().contains("1 "); },
                [&] {
                    QProgressDialog* progress = Progress();
                    ASSERT_NE(progress, nullptr);
                    label = progress->labelText();
                    auto* cancel = progress->findChild<QPushButton*>();
                    ASSERT_NE(cancel, nullptr);
                    cancelShown = cancel->text() == "キャンセル";
                    // Cancelled before the permits are given, so at most the page already waiting
                    // for one is still made. The ten permits cover the four pages left in a and b,
                    // so no worker has to sit out its five seconds.
                    cancel->click();
                    gate->Permit(10);
                });
    window->OnDropFiles(paths);

    EXPECT_TRUE(ranWhileIntake);
    EXPECT_TRUE(cancelShown);
    EXPECT_TRUE(label.contains("1/2")) << label.toStdString();
    EXPECT_TRUE(label.contains(QStringLiteral("1 ページ"))) << label.toStdString();
    // Stopped after the page being made: the first page kept, nothing after a's second page
    // (b's pages, made ahead on another worker, come after a's three).
    const QStringList pages = FileNames(folders.work);
    ASSERT_GE(pages.size(), 1);
    EXPECT_LE(pages.size(), 2);
    EXPECT_EQ(pages.first(), "00001.bmp");
    EXPECT_EQ(List()->count(), pages.size());
    EXPECT_EQ(Progress(), nullptr);
}

TEST_F(WindowIntakeTest, EnterOnTheProgressDialogDoesNotCancel)
{
    const QString path = Dropped("a.gate2");
    // One permit for two pages: the second page holds the intake open until the dialog is shown
    // and active.
    gate->Permit(1);
    bool pressed = false;
    // Until the dialog is the active window, the focus widget would be one of the main window and
    // the key would miss the dialog.
    WhenRunning([this] { return Progress() != nullptr && QApplication::activeWindow() == Progress(); },
                [&] {
                    QWidget* focus = QApplication::focusWidget();
                    if (focus) {
                        QTest::keyClick(focus, Qt::Key_Return);
                        pressed = true;
                    }
                    // Given after the key, so that Return arrives while the intake still waits for
                    // its second page.
                    gate->Permit(1);
                });
    window->OnDropFiles({path});
    EXPECT_TRUE(pressed);
    EXPECT_EQ(FileNames(folders.work), (QStringList{"00001.bmp", "00002.bmp"}));
}

TEST_F(WindowIntakeTest, NothingElseStartsWhileAnIntakeRuns)
{
    const QString path = Dropped("a.gate1");
    QGuiApplication::clipboard()->setText(QStringLiteral("貼り付けた文"));
    WhenRunning([] { return true; },
                [this] {
                    window->findChild<QPushButton*>("pasteButton")->click();
                    window->findChild<QPushButton*>("sendButton")->click();
                    window->findChild<QPushButton*>("deleteAllButton")->click();
                    window->findChild<QPushButton*>("closeButton")->click();
                    // Given last, so every click above falls within the intake.
                    gate->Permit(1);
                });
    window->OnDropFiles({path});

    EXPECT_TRUE(ranWhileIntake);
    EXPECT_EQ(FileNames(folders.work), QStringList{"00001.bmp"}); // nothing deleted, the paste waits
    EXPECT_EQ(rootQueries, 0);                                    // no send
    EXPECT_TRUE(window->isVisible());                             // not closed (the answer was no)
    // The close button asks; the paste, the send and the deletion raise no question of their own.
    EXPECT_EQ(questions.size(), 1);
}

TEST_F(WindowIntakeTest, TheIntakeWorksOnItsOwnCopyOfTheFolderWhileTheWindowRuns)
{
    const QString path = Dropped("a.gate3");
    gate->Permit(1);
    // The window's own folder changes on the GUI thread while the worker writes pages.
    WhenRunning([this] { return gate->Made() >= 1; },
                [this] {
                    // If the worker used this same folder object, its next page would be numbered
                    // from 500 instead of becoming 00002.bmp.
                    window->Folder().SetPageCounter(500);
                    gate->Permit(2);
                });
    window->OnDropFiles({path});
    EXPECT_TRUE(ranWhileIntake);
    EXPECT_EQ(FileNames(folders.work), (QStringList{"00001.bmp", "00002.bmp", "00003.bmp"}));
    EXPECT_EQ(folder.PageCounter(), 3); // from the listing after the intake
}

// A drop, a paste and a picture dropped from a browser while an intake runs: each taken after
// it, in the order they came.
TEST_F(WindowIntakeTest, DropsAndPastesDuringAnIntakeAreTakenAfterItInTurn)
{
    const QString first = Dropped("a.gate1");
    const QString second = Dropped("b.gate1");
    const QString third = Dropped("c.gate1");
    QGuiApplication::clipboard()->setText(QStringLiteral("貼り付けた文"));
    bool accepted = false;
    WhenRunning([] { return true; },
                [&] {
                    QMimeData files;
                    // The events only point to the mime data. As sendEvent() returns after the
                    // handling, a local object lives long enough.
                    files.setUrls({QUrl::fromLocalFile(second)});
                    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &files, Qt::LeftButton, {});
                    QCoreApplication::sendEvent(window.get(), &enter);
                    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &files, Qt::LeftButton, {});
                    QCoreApplication::sendEvent(window.get(), &drop);
                    accepted = enter.isAccepted() && drop.isAccepted();
                    // Delivers the calls that the drop has posted to the window, so that b takes
                    // its place in the queue before the paste and c.
                    QCoreApplication::sendPostedEvents(window.get(), QEvent::MetaCall);
                    window->OnPaste();
                    // The clipboard changes before the paste is taken: what was pasted counts.
                    QGuiApplication::clipboard()->setText(QStringLiteral("後の文"));
                    window->OnDropFiles({third});
                    // One each for a, b and c; the pasted text is not a gated source and needs
                    // none.
                    gate->Permit(3);
                });
    window->OnDropFiles({first});
    QElapsedTimer waited;
    waited.start();
    // The call above returns after the first intake. The queued ones start from the event loop,
    // which has to be run here until all four pages exist.
    while (FileNames(folders.work).size() < 4 && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    // A file can exist before its intake has finished in the window; this last pass helps the list
    // catch up before it is counted.
    QApplication::processEvents();
    EXPECT_TRUE(accepted);
    EXPECT_EQ(gate->produced, (QStringList{"a:1", "b:1", "c:1"}));
    EXPECT_EQ(FileNames(folders.work), (QStringList{"00001.bmp", "00002.bmp", "00003.bmp", "00004.bmp"}));
    EXPECT_EQ(CentreGrey(folders.work + "/00001.bmp"), 0); // a, then b: black first pages
    EXPECT_EQ(CentreGrey(folders.work + "/00002.bmp"), 0);
    EXPECT_GT(CentreGrey(folders.work + "/00003.bmp"), 0); // the pasted text on white
    EXPECT_EQ(CentreGrey(folders.work + "/00004.bmp"), 0); // c
    EXPECT_EQ(List()->count(), 4);
}

// One way of answering the close question; name becomes the end of the test's name, so it has to
// be unique and made of letters, digits or underscores.
struct CloseAnswer {
    const char* name;
    bool stop;
};

// Adds the parameter to the existing fixture, so that its plain tests and this parameterised one
// share the same set-up.
class WindowCloseDuringIntake : public WindowIntakeTest, public ::testing::WithParamInterface<CloseAnswer> {};

TEST_P(WindowCloseDuringIntake, AsksWhetherToStopAndCloseKeepingThePagesMade)
{
    const QString path = Dropped("a.gate5");
    const QString queued = Dropped("b.gate1");
    answer = GetParam().stop;
    gate->Permit(1);
    // Once the first page is in place under its name (not only being written beside).
    WhenRunning([this] { return QFile::exists(folders.work + "/00001.bmp"); },
                [&] {
                    // Queued before the close, so that each answer has something to drop or to go
                    // on with.
                    window->OnDropFiles({queued});
                    window->findChild<QPushButton*>("closeButton")->click();
                    // Given after the answer, while the worker waits for its second page: a stop
                    // then comes before all five pages are made. Ten are enough for the six pages
                    // of the other case.
                    gate->Permit(10);
                });
    window->OnDropFiles({path});
    // Gives the queued drop its chance to start, which it must not use after a stop.
    QApplication::processEvents();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains(QStringLiteral("止めて"))) << questions[0].toStdString();
    const QStringList pages = FileNames(folders.work);
    if (GetParam().stop) {
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(window->result(), QDialog::Rejected);
        ASSERT_GE(pages.size(), 1); // the pages made stay
        EXPECT_LT(pages.size(), 5);
        EXPECT_FALSE(gate->produced.contains("b:1")); // nothing queued starts
    } else {
        QElapsedTimer waited; // the queued drop follows
        waited.start();
        // Five pages of a and one of b.
        while (FileNames(folders.work).size() < 6 && waited.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(FileNames(folders.work).size(), 6);
        EXPECT_TRUE(gate->produced.contains("b:1"));
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, WindowCloseDuringIntake,
                         ::testing::Values(CloseAnswer{"Stop", true}, CloseAnswer{"GoOn", false}),
                         [](const ::testing::TestParamInfo<CloseAnswer>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(WindowIntakeTest, FilesHandedOverDuringAnIntakeAreTakenAfterIt)
{
    const QString first = Dropped("a.gate1");
    const QString second = Dropped("b.gate1");
    WhenRunning([] { return true; },
                [&] {
                    window->OnDropFiles({second}); // as another instance hands files over
                    gate->Permit(2);
                });
    window->OnDropFiles({first});
    QElapsedTimer waited;
    waited.start();
    // Waits for the list rather than the files, so the window has taken in the second page as
    // well.
    while (List()->count() < 2 && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(gate->produced, (QStringList{"a:1", "b:1"}));
    EXPECT_EQ(FileNames(folders.work), (QStringList{"00001.bmp", "00002.bmp"}));
}

} // namespace

namespace {

TEST_F(WindowIntakeTest, NothingElseStartsWhileASendRuns)
{
    ASSERT_TRUE(WritePage(folders.work + "/00001.bmp", PlainPicture(Qt::gray)));
    ASSERT_TRUE(WritePage(folders.work + "/00002.bmp", PlainPicture(Qt::gray)));
    window->RefreshPageList();
    const QString root = folders.root.filePath("device") + '/';
    ASSERT_TRUE(MakeDeviceFolders(root));
    // The page of the same name makes the send ask whether to replace it, and that question is the
    // moment at which the test acts during the send.
    ASSERT_TRUE(WriteFile(root + "IMPORT/00001.bmp", "older"));
    // Takes the place of the fixture's provider, which reports no device.
    window->Device()->SetRootsProvider([root] { return QStringList{root}; });
    QGuiApplication::clipboard()->setText(QStringLiteral("貼り付けた文"));
    bool busyDuringTheSend = false;
    window->Device()->SetReplaceAsker([&](const QString&) {
        // The user goes on clicking while the send waits for the answer.
        busyDuringTheSend = window->Busy();
        window->findChild<QPushButton*>("pasteButton")->click();
        window->findChild<QPushButton*>("deleteAllButton")->click();
        window->findChild<QPushButton*>("closeButton")->click();
        return ReplaceAnswer::Yes;
    });

    window->findChild<QPushButton*>("sendButton")->click();

    EXPECT_TRUE(busyDuringTheSend);
    // Checked as soon as the send returns: a deletion would have emptied the folder and a paste
    // would have added 00003.bmp.
    EXPECT_EQ(FileNames(folders.work), (QStringList{"00001.bmp", "00002.bmp"}));
    EXPECT_EQ(FileNames(root + "IMPORT"), (QStringList{"00001.bmp", "00002.bmp"}));
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->Busy());
}

// The send's キャンセル as a screen reader reaches it: through the accessibility tree, pressed
// by its action.
QAccessibleInterface* FindButton(QAccessibleInterface* node, const QString& name)
{
    // Lets callers pass on what the accessibility calls return without checking it: a widget
    // without an interface or a missing child just ends that branch.
    if (!node)
        return nullptr;
    if (node->role() == QAccessible::PushButton && node->text(QAccessible::Name) == name)
        return node;
    // Depth first, so the first match in child order wins.
    for (int i = 0; i < node->childCount(); ++i) {
        if (QAccessibleInterface* found = FindButton(node->child(i), name))
            return found;
    }
    return nullptr;
}

TEST_F(WindowIntakeTest, TheSendsCancelIsReachableThroughTheAccessibilityTree)
{
    for (int page = 1; page <= 3; ++page)
        ASSERT_TRUE(WritePage(folders.work + QStringLiteral("/%1.bmp").arg(page, 5, 10, QChar('0')),
                              PlainPicture(Qt::gray)));
    window->RefreshPageList();
    const QString root = folders.root.filePath("device") + '/';
    ASSERT_TRUE(MakeDeviceFolders(root));
    // Only the first of the three pages exists on the device, so the question comes while that
    // page is being handled and two are still to go.
    ASSERT_TRUE(WriteFile(root + "IMPORT/00001.bmp", "older"));
    window->Device()->SetRootsProvider([root] { return QStringList{root}; });
    std::vector<SendReport> reports;
    // The report is copied, as the reference need not outlive the call.
    window->Device()->SetFailureReporter([&](const SendReport& report) { reports.push_back(report); });
    bool pressed = false;
    window->Device()->SetReplaceAsker([&](const QString&) {
        for (QProgressDialog* progress : window->findChildren<QProgressDialog*>()) {
            QAccessibleInterface* cancel =
                FindButton(QAccessible::queryAccessibleInterface(progress), QStringLiteral("キャンセル"));
            if (cancel && cancel->actionInterface()) {
                cancel->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
                // A button pressed by its action clicks a moment later.
                QElapsedTimer waited;
                waited.start();
                // The answer is held back until the cancel has registered, or three seconds have
                // passed. Returned earlier, the send could copy further pages first.
                while (!progress->wasCanceled() && waited.elapsed() < 3000)
                    QApplication::processEvents(QEventLoop::AllEvents, 10);
                pressed = progress->wasCanceled();
            }
        }
        // The page asked about is still replaced although the send is cancelled by now; the stop
        // takes effect before the second page, which leaves 00001.bmp as the only one copied.
        return ReplaceAnswer::Yes;
    });

    window->findChild<QPushButton*>("sendButton")->click();

    EXPECT_TRUE(pressed);
    // A cancelled send is reported once, through the same reporter as a failed one.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].cancelled);
    EXPECT_EQ(reports[0].copied, QStringList{"00001.bmp"});
}

} // namespace
