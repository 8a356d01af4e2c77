// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/DeviceCommands.h"
#include "testsupport/TestVolume.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The window's side of the device commands with every outside effect recorded: two roots, the
// second of which becomes the device when a test asks for it.
class DeviceCommandsTest : public testing::Test {
protected:
    // Every callback set here captures this, so a test steers a command through the members alone.
    // No device chooser or ejector is set: a test with two devices or an eject sets its own before
    // the command runs.
    void SetUp() override
    {
        // Checked first, because an invalid temporary folder gives an empty filePath and the roots
        // below would then be built from nothing.
        ASSERT_TRUE(m_drives.isValid());
        ASSERT_TRUE(m_work.isValid());
        // The roots end in a slash, as the tests form device paths by plain joining: m_roots[1] +
        // "IMPORT" is a folder inside the root.
        m_roots = {m_drives.filePath(QStringLiteral("a")) + QLatin1Char('/'),
                   m_drives.filePath(QStringLiteral("b")) + QLatin1Char('/')};
        // Both roots exist but hold no device folders yet. That is the state "volumes, but no
        // device", which must warn, unlike an empty m_roots, which must not.
        for (const QString& root : m_roots)
            ASSERT_TRUE(QDir().mkpath(root));
        // The list is read anew at each call, so assigning m_roots in a test acts as a mount or
        // unmount for the next command. The counter shows whether a command looked for volumes at
        // all.
        m_commands.SetRootsProvider([this] {
            ++m_rootQueries;
            return m_roots;
        });
        m_commands.SetOpener([this](const QString& path) { m_opened << path; });
        // Caption and text are joined with a bar so that one string comparison checks both;
        // kWarning has the same form.
        m_commands.SetWarner(
            [this](const QString& caption, const QString& text) { m_warnings << caption + '|' + text; });
        // The answer is Yes unless a test sets another asker, so an unexpected question does not
        // block the run but still shows in m_asked.
        m_commands.SetReplaceAsker([this](const QString& name) {
            m_asked << name;
            return ReplaceAnswer::Yes;
        });
        m_commands.SetFailureReporter([this](const SendReport& report) { m_reports.push_back(report); });
    }

    // A failed ASSERT in a helper leaves only the helper; the calling test runs on, already marked
    // as failed.
    void ConnectDevice() { ASSERT_TRUE(MakeDeviceFolders(m_roots[1])); }
    // No slash at the end, unlike the roots: callers add "/" before a file name.
    QString Import() const { return m_roots[1] + QStringLiteral("IMPORT"); }
    void AddPage(const QString& name, int seed)
    {
        ASSERT_TRUE(WriteFile(m_work.filePath(name), PageBytes(seed, 300)));
    }

    const QString kWarning = QStringLiteral("注意|WG-N10が見つかりません。");

    QTemporaryDir m_drives;
    QTemporaryDir m_work;
    QStringList m_roots;
    QWidget m_window;
    // Declared after m_window, whose address it takes; members are destroyed in reverse order, so
    // the window outlives the commands.
    DeviceCommands m_commands{&m_window};
    int m_rootQueries = 0;
    QStringList m_opened;
    QStringList m_warnings;
    QStringList m_asked;
    std::vector<SendReport> m_reports;
};

// The count passed to Send decides here, not the folder: with 0 it returns before asking for the
// roots, which is why the query counter stays at 0 although a page and a device are both there.
TEST_F(DeviceCommandsTest, EmptyPageListSendsNothingAndShowsNothingEvenWithADevice)
{
    ConnectDevice();
    AddPage(QStringLiteral("00001.bmp"), 1); // on disk, but the list is empty
    m_commands.Send(m_work.path(), 0);
    EXPECT_EQ(m_rootQueries, 0);
    EXPECT_TRUE(m_warnings.isEmpty());
    EXPECT_TRUE(FolderContents(Import()).isEmpty());

    m_roots.clear();
    m_commands.Send(m_work.path(), 0);
    EXPECT_TRUE(m_warnings.isEmpty());
}

TEST_F(DeviceCommandsTest, NoDeviceShowsOnlyTheWarningOnce)
{
    AddPage(QStringLiteral("00001.bmp"), 1);
    m_commands.Send(m_work.path(), 1);
    // Comparing the whole list checks the wording and also that the warning came exactly once.
    EXPECT_EQ(m_warnings, QStringList{kWarning});
    EXPECT_TRUE(m_asked.isEmpty());
    EXPECT_TRUE(m_reports.empty());
    // A send that ends early must not leave a wait cursor behind, since an override cursor stays
    // until it is restored.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// An empty root list is a case apart from roots without a device: both commands stay silent
// instead of giving the warning of the test above.
TEST_F(DeviceCommandsTest, NoVolumesAtAllShowNothing)
{
    m_roots.clear();
    AddPage(QStringLiteral("00001.bmp"), 1);
    m_commands.Send(m_work.path(), 1);
    m_commands.OpenDeviceFolder(QStringLiteral("IMPORT"));
    EXPECT_TRUE(m_warnings.isEmpty());
    EXPECT_TRUE(m_opened.isEmpty());
}

// The list count is 1 while two pages lie in the folder. Any count above zero lets the send begin,
// and the folder then decides what goes: both .bmp files do, notes.txt does not.
TEST_F(DeviceCommandsTest, SendCopiesEveryPageOnDiskUnderTheWaitCursorAndAsksBeforeReplacing)
{
    ConnectDevice();
    AddPage(QStringLiteral("00001.bmp"), 1);
    AddPage(QStringLiteral("00002.bmp"), 2); // not in the list yet: sent all the same
    AddPage(QStringLiteral("notes.txt"), 3);
    // Only this name is taken on the device, so exactly one question is expected, and none for
    // 00001.bmp.
    ASSERT_TRUE(WriteFile(Import() + QStringLiteral("/00002.bmp"), "older"));
    // BitmapCursor stands for "no override cursor", so a missing cursor fails the comparison below
    // instead of reading through a null pointer.
    const Qt::CursorShape none = Qt::BitmapCursor;
    Qt::CursorShape duringQuestion = none;
    m_commands.SetReplaceAsker([&](const QString& name) {
        m_asked << name;
        duringQuestion = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : none;
        return ReplaceAnswer::Yes;
    });

    m_commands.Send(m_work.path(), 1);

    EXPECT_EQ(m_asked, QStringList{QStringLiteral("00002.bmp")});
    EXPECT_EQ(duringQuestion, Qt::WaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    const auto device = FolderContents(Import());
    // The complete key list is compared, so a text file sent by mistake or a leftover temporary
    // would fail here too.
    EXPECT_EQ(device.keys(), (QStringList{QStringLiteral("00001.bmp"), QStringLiteral("00002.bmp")}));
    // The content must be the new page, not "older": the Yes has to lead to a real replacement.
    EXPECT_EQ(device.value(QStringLiteral("00002.bmp")),
              ReadFile(m_work.filePath(QStringLiteral("00002.bmp"))));
    EXPECT_TRUE(m_warnings.isEmpty());
    EXPECT_TRUE(m_reports.empty());
}

TEST_F(DeviceCommandsTest, PagesThatDidNotArriveAreReportedOnceByName)
{
    ConnectDevice();
    AddPage(QStringLiteral("00001.bmp"), 1);
    AddPage(QStringLiteral("00002.bmp"), 2);
    // A folder bearing the page's name cannot be replaced by a file, so 00002.bmp fails while
    // 00001.bmp still arrives.
    ASSERT_TRUE(QDir(Import()).mkdir(QStringLiteral("00002.bmp")));

    m_commands.Send(m_work.path(), 2);

    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports[0].copied, QStringList{QStringLiteral("00001.bmp")});
    // FailureText is static and works from the report alone, so the wording can be checked without
    // opening a box.
    const QString text = DeviceCommands::FailureText(m_reports[0]);
    EXPECT_TRUE(text.contains(QStringLiteral("00002.bmp: IMPORTに同じ名前のフォルダーがあります。")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("00001.bmp")));
}

// A device pulled in the middle of a long send: one sentence saying how many pages reached it,
// not a line for each page that could not be written.
TEST_F(DeviceCommandsTest, ADevicePulledMidSendIsReportedOnceWithThePagesThatArrived)
{
    ConnectDevice();
    for (int i = 1; i <= 5; ++i)
        AddPage(QStringLiteral("0000%1.bmp").arg(i), i);
    // The question about 00002.bmp is the hook for the removal: by then 00001.bmp is written and
    // four pages are still to come.
    ASSERT_TRUE(WriteFile(Import() + QStringLiteral("/00002.bmp"), "older"));
    m_commands.SetReplaceAsker([this](const QString&) {
        // EXPECT, not ASSERT, because the lambda returns a value and ASSERT expands to a plain
        // return.
        EXPECT_TRUE(QDir(m_roots[1]).removeRecursively()); // pulled while the question is up
        return ReplaceAnswer::Yes;
    });

    m_commands.Send(m_work.path(), 5);

    ASSERT_EQ(m_reports.size(), 1u);
    const SendReport& report = m_reports[0];
    EXPECT_EQ(report.stop, SendStop::DeviceGone);
    // Pages lost with the device count as notSent, not as failed. Of 5 pages 1 was copied, so
    // 00002 to 00005 make the 4 checked below.
    EXPECT_TRUE(report.failed.isEmpty());
    // The page written before the question was named before it was asked.
    EXPECT_EQ(report.copied, QStringList{QStringLiteral("00001.bmp")});
    EXPECT_EQ(report.notSent.size(), 4);
    EXPECT_EQ(DeviceCommands::FailureText(report),
              QStringLiteral(
                  "WG-N10が取り外されたため、送るのをやめました。5 ページのうち 1 ページが届いています。"));
}

TEST_F(DeviceCommandsTest, PagesThatWouldNotFitAreNotBegunAndTheWarningSaysHowManyWould)
{
    // The size is 256 * 1024 = 262144 bytes, while 30 pages of 20000 bytes need 600000. In
    // 4096-byte blocks a page takes 20480, so 12 pages use 245760 and a 13th would reach 266240.
    // Counting bare bytes would wrongly allow 13, at 260000.
    TmpfsVolume device(qint64(256) << 10);
    // GTEST_SKIP returns from the test, so nothing below runs without the small volume.
    if (!device.IsMounted())
        GTEST_SKIP() << "cannot mount a tmpfs here: " << device.Error().toStdString();
    ASSERT_TRUE(MakeDeviceFolders(device.Root()));
    // The fixture's own roots are dropped, leaving the small volume as the one candidate.
    m_roots = {device.Root()};
    for (int i = 1; i <= 30; ++i)
        ASSERT_TRUE(WriteFile(m_work.filePath(QStringLiteral("%1.bmp").arg(i, 5, 10, QLatin1Char('0'))),
                              PageBytes(i, 20000)));

    // An empty optional means the send was refused before it began. That goes out as a warning,
    // not as a failure report, as the checks below show.
    EXPECT_FALSE(m_commands.Send(m_work.path(), 30).has_value());

    ASSERT_EQ(m_warnings.size(), 1);
    // Only the start is compared, since the message goes on after the page count.
    EXPECT_TRUE(m_warnings[0].startsWith(QStringLiteral(
        "注意|WG-N10の空き容量が足りないため、送りませんでした。30 ページのうち入るのは 12 ページです")))
        << m_warnings[0].toStdString();
    EXPECT_TRUE(FolderContents(device.Root() + QStringLiteral("IMPORT")).isEmpty());
    EXPECT_TRUE(m_reports.empty());
}

TEST_F(DeviceCommandsTest, EjectFindsTheDeviceAndSaysWhyWhenItCannot)
{
    QStringList ejected;
    // The ejector below captures this by reference, so assigning outcome later changes its next
    // answer without setting it again. The last field names the programs that keep the volume
    // busy.
    EjectOutcome outcome{EjectResult::Busy, QString(), {QStringLiteral("viewer (4242)")}};
    m_commands.SetEjector([&](const QString& root) {
        ejected << root;
        return outcome;
    });
    EXPECT_FALSE(m_commands.Eject());
    EXPECT_EQ(m_warnings, QStringList{kWarning}); // no device
    // With no device found, the ejector must not be called at all, not even with an empty root.
    EXPECT_TRUE(ejected.isEmpty());

    ConnectDevice();
    m_warnings.clear();
    EXPECT_FALSE(m_commands.Eject());
    // Without an argument Eject finds the device itself and hands on its root, here the second
    // one, as the first has no device folders.
    EXPECT_EQ(ejected, QStringList{m_roots[1]});
    ASSERT_EQ(m_warnings.size(), 1);
    EXPECT_TRUE(m_warnings[0].contains(QStringLiteral("使用中"))) << m_warnings[0].toStdString();
    EXPECT_TRUE(m_warnings[0].contains(QStringLiteral("viewer (4242)"))) << m_warnings[0].toStdString();

    outcome = EjectOutcome{EjectResult::Ejected, QString(), {}};
    m_warnings.clear();
    // This time the root is given by the caller. Success is told by the return value alone, with
    // no message.
    EXPECT_TRUE(m_commands.Eject(m_roots[1]));
    EXPECT_TRUE(m_warnings.isEmpty());
    EXPECT_EQ(ejected.size(), 2);
}

TEST_F(DeviceCommandsTest, EjectWithoutUDisksSaysHowElseToUnmount)
{
    ConnectDevice();
    m_commands.SetEjector([](const QString&) { return EjectOutcome{EjectResult::NoUDisks, QString(), {}}; });
    EXPECT_FALSE(m_commands.Eject());
    ASSERT_EQ(m_warnings.size(), 1);
    // Adjacent literals are joined before arg sees them: the "%" that ends one piece and the "1"
    // that starts the next form the %1 that takes the mount point.
    EXPECT_EQ(m_warnings[0],
              QStringLiteral("注意|UDisks2 "
                             "が動いていないため、WG-N10（%"
                             "1）を取り外せません。ファイルマネージャーでマウントを解除してください。")
                  .arg(m_roots[1]));
}

// Two devices: the send asks which one, with each one's name, size and mount point, and keeps to
// that one while it stays mounted; once it is gone the question comes again.
TEST_F(DeviceCommandsTest, WithTwoDevicesTheUserChoosesOnceWhileItStaysMounted)
{
    ASSERT_TRUE(MakeDeviceFolders(m_roots[0]));
    ConnectDevice();
    AddPage(QStringLiteral("00001.bmp"), 1);
    std::vector<QList<DeviceCommands::DeviceChoice>> asked;
    // An index into the offered choices, with nullopt for a cancelled question. The chooser reads
    // it by reference, so the test can change the answer between commands.
    std::optional<int> answer = 1;
    m_commands.SetDeviceChooser([&](const QList<DeviceCommands::DeviceChoice>& choices) {
        asked.push_back(choices);
        return answer;
    });

    m_commands.Send(m_work.path(), 1);
    ASSERT_EQ(asked.size(), 1u);
    ASSERT_EQ(asked[0].size(), 2);
    EXPECT_EQ(asked[0][0].root, m_roots[0]);
    EXPECT_EQ(asked[0][1].root, m_roots[1]);
    EXPECT_GT(asked[0][1].bytes, 0);
    EXPECT_TRUE(DeviceCommands::ChoiceText(asked[0][1]).contains(m_roots[1]));
    // The device that was not chosen must stay untouched, as a send to both would also satisfy the
    // check on the chosen one.
    EXPECT_TRUE(FolderContents(m_roots[0] + QStringLiteral("IMPORT")).isEmpty());
    EXPECT_EQ(FolderContents(Import()).keys(), QStringList{QStringLiteral("00001.bmp")});
    EXPECT_EQ(m_commands.ChosenRoot(), m_roots[1]);

    AddPage(QStringLiteral("00002.bmp"), 2);
    m_commands.Send(m_work.path(), 2);
    EXPECT_EQ(asked.size(), 1u); // remembered
    // 00001.bmp is on the device from the first send and is met again by the second, so two files
    // are there, not three.
    EXPECT_EQ(FolderContents(Import()).size(), 2);

    // The chosen one is unmounted: the other is the only device, used without a question.
    const QStringList both = m_roots;
    // ChosenRoot is now missing from the list. Opening a folder goes through the same choice of
    // device as sending, so the fallback can be checked with it.
    m_roots = {both[0]};
    m_commands.OpenDeviceFolder(QStringLiteral("EXPORT"));
    EXPECT_EQ(m_opened, QStringList{both[0] + QStringLiteral("EXPORT")});
    EXPECT_EQ(asked.size(), 1u);
    // Back again: asked again; cancelling locates nothing and says nothing.
    m_roots = both;
    // The earlier choice does not come back with the volume: it was dropped while only the other
    // one was mounted.
    answer = std::nullopt;
    m_commands.OpenDeviceFolder(QStringLiteral("EXPORT"));
    EXPECT_EQ(asked.size(), 2u);
    // Still the one folder opened before, so the cancelled question opened nothing.
    EXPECT_EQ(m_opened.size(), 1);
    EXPECT_TRUE(m_warnings.isEmpty());
}

TEST_F(DeviceCommandsTest, AnImportThatIsALinkIsNotFollowedAndSaysWhy)
{
    ConnectDevice();
    AddPage(QStringLiteral("00001.bmp"), 1);
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir(Import()).removeRecursively());
    // QFile::link takes the target first and the new link second: IMPORT now points to a folder
    // outside the device.
    ASSERT_TRUE(QFile::link(elsewhere.path(), Import()));

    m_commands.Send(m_work.path(), 1);

    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(DeviceCommands::FailureText(m_reports[0]),
              QStringLiteral("WG-N10のIMPORTがシンボリックリンクのため、送りませんでした。"));
    // The pages must not have gone through the link; the message alone would not prove that.
    EXPECT_TRUE(FolderContents(elsewhere.path()).isEmpty());
}

TEST_F(DeviceCommandsTest, CancelInTheProgressDialogStopsTheSendAndReportsTheRest)
{
    ConnectDevice();
    for (int i = 1; i <= 3; ++i)
        AddPage(QStringLiteral("0000%1.bmp").arg(i), i);
    // Only the first page is in the way, so the asker runs once, at a moment when the progress
    // dialog exists and two pages are still waiting.
    ASSERT_TRUE(WriteFile(Import() + QStringLiteral("/00001.bmp"), "older"));
    m_commands.SetReplaceAsker([this](const QString&) {
        // The dialog is found as a child of the window given to the commands, so it must keep that
        // parent for this test to reach it.
        auto* progress = m_window.findChild<QProgressDialog*>();
        EXPECT_NE(progress, nullptr);
        if (progress)
            progress->cancel(); // the user presses キャンセル while the first page is handled
        return ReplaceAnswer::Yes;
    });

    m_commands.Send(m_work.path(), 3);

    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_TRUE(m_reports[0].cancelled);
    // The page in hand is finished although cancel came before its Yes; the stop takes effect from
    // the next page on.
    EXPECT_EQ(m_reports[0].copied, QStringList{QStringLiteral("00001.bmp")});
    // After a cancel the remaining pages are listed as failed with the reason Cancelled, unlike a
    // pulled device, whose pages go to notSent.
    ASSERT_EQ(m_reports[0].failed.size(), 2);
    EXPECT_EQ(m_reports[0].failed[0].failure, CopyFailure::Cancelled);
    EXPECT_EQ(FolderContents(Import()).keys(), QStringList{QStringLiteral("00001.bmp")});
    // The dialog must be gone when Send returns, or each send would leave another child on the
    // window.
    EXPECT_EQ(m_window.findChild<QProgressDialog*>(), nullptr);
}

// Answers the next modal message box with button and records what it showed.
struct BoxSeen {
    QString title;
    QString text;
    QString details;
    // BitmapCursor again means that no override cursor was set.
    Qt::CursorShape cursor = Qt::BitmapCursor;
    int count = 0;
};

// Call this before the command that opens the box: the box blocks in its own event loop, and only
// a timer already running can reach it there. It answers one box and then stops, and seen must
// live until that has happened.
void AnswerBoxes(QMessageBox::StandardButton button, BoxSeen* seen)
{
    QTimer::singleShot(10, [button, seen] {
        // The active modal widget may be absent or another dialog, such as the progress dialog;
        // the cast gives null for both and the timer is set again.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            AnswerBoxes(button, seen); // not up yet
            return;
        }
        ++seen->count;
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->details = box->detailedText();
        // Read before the click, since closing the box also ends the cursor it was shown under.
        seen->cursor =
            QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::BitmapCursor;
        QAbstractButton* answer = box->button(button);
        ASSERT_NE(answer, nullptr);
        answer->click();
    });
}

TEST_F(DeviceCommandsTest, TheQuestionBoxOffersFiveAnswersUnderAnArrowAndNoToAllKeepsEveryFile)
{
    ConnectDevice();
    // The fixture's m_commands has a recorded asker, so a fresh object without one is needed to
    // bring up the real box.
    DeviceCommands commands(&m_window); // the real question box, recorded report
    commands.SetRootsProvider([this] { return m_roots; });
    commands.SetFailureReporter([this](const SendReport& report) { m_reports.push_back(report); });
    for (int i = 1; i <= 2; ++i) {
        const QString name = QStringLiteral("0000%1.bmp").arg(i);
        AddPage(name, i);
        ASSERT_TRUE(WriteFile(Import() + QLatin1Char('/') + name, "older"));
    }
    BoxSeen seen;
    AnswerBoxes(QMessageBox::NoToAll, &seen);

    commands.Send(m_work.path(), 2);

    // One box for two taken names: the first No to all must also settle 00002.bmp.
    EXPECT_EQ(seen.count, 1);
    EXPECT_TRUE(seen.text.contains(QStringLiteral("00001.bmp"))) << seen.text.toStdString();
    // The arrow lies over the wait cursor while the user has to choose. Both must be taken off
    // again, which the next check covers.
    EXPECT_EQ(seen.cursor, Qt::ArrowCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    for (int i = 1; i <= 2; ++i)
        EXPECT_EQ(ReadFile(Import() + QStringLiteral("/0000%1.bmp").arg(i)), QByteArray("older"));
    // Files kept at the user's wish are not failures, so there is nothing to report.
    EXPECT_TRUE(m_reports.empty());
}

TEST_F(DeviceCommandsTest, TheReportBoxNamesTheFirstPagesAndListsAllInItsDetails)
{
    ConnectDevice();
    DeviceCommands commands(&m_window); // the real report box
    commands.SetRootsProvider([this] { return m_roots; });
    for (int i = 1; i <= 14; ++i) {
        // Padded to five digits, so 7 gives 00007.bmp and 14 gives 00014.bmp; a fixed "0000" in
        // front would go wrong from 10 on.
        const QString name = QStringLiteral("%1.bmp").arg(i, 5, 10, QLatin1Char('0'));
        AddPage(name, i);
        ASSERT_TRUE(QDir(Import()).mkdir(name)); // every page finds a folder in its place
    }
    BoxSeen seen;
    AnswerBoxes(QMessageBox::Ok, &seen);

    commands.Send(m_work.path(), 14);

    // Folders in the way raise no replace question, so the report is the only box.
    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(seen.title, QStringLiteral("注意"));
    // The text names ten pages and counts the others: 14 - 10 = 4. The details have no such limit
    // and reach 00014.bmp.
    EXPECT_TRUE(seen.text.contains(QStringLiteral("00010.bmp"))) << seen.text.toStdString();
    EXPECT_FALSE(seen.text.contains(QStringLiteral("00011.bmp")));
    EXPECT_TRUE(seen.text.contains(QStringLiteral("ほか 4 ページ")));
    EXPECT_TRUE(seen.details.contains(QStringLiteral("00014.bmp")));
}

// How the user answers the replace question: a click on a button, or a key pressed wherever the
// keyboard focus is.
struct QuestionAnswer {
    const char* name;
    QMessageBox::StandardButton click; // NoButton: press key instead
    // Used only when click is NoButton; the rows that click hold 0 here.
    int key;
    int questions;         // how many questions the send asks
    // "older" means the old file was kept and "page" that the new one arrived; any other word,
    // here "none", means no such file.
    const char* device[3]; // what 00001..00003.bmp hold on the device afterwards
    bool cancelled;
};

// GoogleTest finds this by argument lookup in the same namespace and prints the row's name in a
// failure instead of its raw bytes.
void PrintTo(const QuestionAnswer& answer, std::ostream* out)
{
    *out << answer.name;
}

class ReplaceQuestion : public DeviceCommandsTest, public testing::WithParamInterface<QuestionAnswer> {
protected:
    // Answers every replace question once the send's progress dialog has had its chance to show,
    // and records whether the question was then the window that takes the keyboard.
    void AnswerEachQuestion()
    {
        // Tied to the fixture's window, so that no answer outlives the test.
        QTimer::singleShot(10, &m_window, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // The progress dialog may be the active modal widget while a question lies beneath it.
            // Looking through all windows still finds that question, so the test can answer and
            // fail instead of hanging.
            auto* question = box ? box : FindQuestion();
            if (!question) {
                // Before the first question and between two questions there is nothing to answer,
                // so the timer is set again until the test marks the send as done.
                if (!m_done)
                    AnswerEachQuestion();
                return;
            }
            if (question == m_answered.data()) {
                // Still open after the answer: the answer reached something else. Close it so
                // that the test ends, and fail.
                m_answerLost = true;
                question->button(QMessageBox::Cancel)->click();
                return;
            }
            // The progress dialog shows after half a second, and activation takes a turn of the
            // event loop; give both their time.
            auto* progress = m_window.findChild<QProgressDialog*>();
            // The wait ends early once the question is active and the progress dialog, if there is
            // one, is visible. Running out of the 3000 ms is no failure in itself; the two
            // counters below record what was really on top and focused.
            QElapsedTimer waited;
            waited.start();
            while (((progress && !progress->isVisible()) || QApplication::activeWindow() != question) &&
                   waited.elapsed() < 3000)
                QApplication::processEvents(QEventLoop::AllEvents, 20);
            ++m_questions;
            // The comparison adds 0 or 1, so at the end this equals m_questions only if every
            // question was on top.
            m_questionOnTop += QApplication::activeModalWidget() == question;
            QWidget* focus = QApplication::focusWidget();
            m_questionFocused += focus && focus->window() == question;
            // Set before the answer, because the box may be gone right after it.
            m_answered = question;
            const QuestionAnswer& answer = GetParam();
            // A click goes straight to the button, but a key goes to whatever widget has the
            // focus. A key that lands in another window leaves the question open, which the next
            // round detects through m_answered.
            if (answer.click != QMessageBox::NoButton)
                QTest::mouseClick(question->button(answer.click), Qt::LeftButton);
            else if (focus)
                QTest::keyClick(focus, static_cast<Qt::Key>(answer.key));
            // Set again for the next question; the send itself goes on only after this callback
            // has returned to the event loop.
            AnswerEachQuestion();
        });
    }

    QMessageBox* FindQuestion() const
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            // topLevelWidgets also lists hidden windows, so a box already closed but not yet
            // deleted must be passed over.
            if (box && box->isVisible())
                return box;
        }
        return nullptr;
    }

    bool m_done = false;
    // A plain pointer could match a later box created at the same address and mistake a new
    // question for an unanswered one.
    QPointer<QMessageBox> m_answered; // null again once the box is gone
    bool m_answerLost = false;
    int m_questions = 0;
    int m_questionOnTop = 0;
    int m_questionFocused = 0;
};

TEST_P(ReplaceQuestion, IsOnTopHasTheKeyboardAndTheSendGoesOnAsAnswered)
{
    const QuestionAnswer& answer = GetParam();
    ConnectDevice();
    DeviceCommands commands(&m_window); // the real question box and progress dialog
    commands.SetRootsProvider([this] { return m_roots; });
    commands.SetFailureReporter([this](const SendReport& report) { m_reports.push_back(report); });
    // The window must be on screen, as the checks on activation and keyboard focus need real
    // windows.
    m_window.show();
    for (int i = 1; i <= 3; ++i)
        AddPage(QStringLiteral("0000%1.bmp").arg(i), i);
    // Only two of the three names are taken, so a send without a "to all" answer or a cancel asks
    // twice and 00003.bmp goes over unasked.
    for (int i = 1; i <= 2; ++i)
        ASSERT_TRUE(WriteFile(Import() + QStringLiteral("/0000%1.bmp").arg(i), "older"));
    // Started before Send, which blocks until the last page is dealt with.
    AnswerEachQuestion();

    commands.Send(m_work.path(), 3);
    // Stops the timer from setting itself again once no more questions can come.
    m_done = true;

    EXPECT_FALSE(m_answerLost);
    EXPECT_EQ(m_questions, answer.questions);
    EXPECT_EQ(m_questionOnTop, m_questions);
    EXPECT_EQ(m_questionFocused, m_questions);
    const auto device = FolderContents(Import());
    for (int i = 1; i <= 3; ++i) {
        const QString name = QStringLiteral("0000%1.bmp").arg(i);
        const QString expected = QString::fromUtf8(answer.device[i - 1]);
        SCOPED_TRACE(name.toStdString());
        if (expected == QStringLiteral("older"))
            EXPECT_EQ(device.value(name), QByteArray("older"));
        else if (expected == QStringLiteral("page"))
            EXPECT_EQ(device.value(name), ReadFile(m_work.filePath(name)));
        else
            EXPECT_FALSE(device.contains(name));
    }
    // A cancel at the first question leaves just the two old files; in the other cases the third
    // page joins them. A temporary file left behind would raise either count.
    EXPECT_EQ(device.size(), answer.cancelled ? 2 : 3); // no temporary left either
    // No report at all counts as not cancelled, which is what the answers other than a cancel
    // expect.
    EXPECT_EQ(!m_reports.empty() && m_reports[0].cancelled, answer.cancelled);
}

// Enter must act like No and Escape like Cancel, so their rows repeat the expectations of ClickNo
// and ClickCancel: a key pressed without thought never overwrites a file. The names become test
// names and so hold only letters.
INSTANTIATE_TEST_SUITE_P(
    Answers, ReplaceQuestion,
    testing::Values(
        QuestionAnswer{"ClickYes", QMessageBox::Yes, 0, 2, {"page", "page", "page"}, false},
        QuestionAnswer{"ClickYesToAll", QMessageBox::YesToAll, 0, 1, {"page", "page", "page"}, false},
        QuestionAnswer{"ClickNo", QMessageBox::No, 0, 2, {"older", "older", "page"}, false},
        QuestionAnswer{"ClickNoToAll", QMessageBox::NoToAll, 0, 1, {"older", "older", "page"}, false},
        QuestionAnswer{"ClickCancel", QMessageBox::Cancel, 0, 1, {"older", "older", "none"}, true},
        QuestionAnswer{
            "EnterKeepsTheFile", QMessageBox::NoButton, Qt::Key_Return, 2, {"older", "older", "page"}, false},
        QuestionAnswer{
            "EscapeCancels", QMessageBox::NoButton, Qt::Key_Escape, 1, {"older", "older", "none"}, true}),
    [](const testing::TestParamInfo<QuestionAnswer>& info) { return std::string(info.param.name); });

class OpenDeviceFolder : public DeviceCommandsTest, public testing::WithParamInterface<const char*> {};

TEST_P(OpenDeviceFolder, OpensTheFolderOnTheDevice)
{
    ConnectDevice();
    const QString folder = QString::fromUtf8(GetParam());
    m_commands.OpenDeviceFolder(folder);
    // The folder name is joined to the root as it is, and the single entry shows that it was
    // opened once.
    EXPECT_EQ(m_opened, QStringList{m_roots[1] + folder});
    EXPECT_TRUE(m_warnings.isEmpty());
}

// The roots exist here but are no device, so a warning is due; with no roots at all the command
// would stay silent.
TEST_P(OpenDeviceFolder, WithoutTheDeviceWarnsOnceAndOpensNothing)
{
    m_commands.OpenDeviceFolder(QString::fromUtf8(GetParam()));
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_EQ(m_warnings, QStringList{kWarning});
}

// Each of the three folder names runs both tests above, and the name itself serves as the test's
// suffix.
INSTANTIATE_TEST_SUITE_P(Folders, OpenDeviceFolder, testing::Values("IMPORT", "EXPORT", "BACKUP"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

} // namespace
