// SPDX-License-Identifier: GPL-3.0-or-later
// inkferry-pages send, run as the built program: what a script sees.

#include "testsupport/CompanionRunner.h"
#include "testsupport/TestVolume.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// What a run left behind, with both streams as text so that tests can compare them with string
// literals. The exit code is -1 until a run fills it in.
struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// Fixture with two temporary folders: m_home holds the work folder and m_drive stands for the
// device. The device starts without its folders, so a test that needs a real device calls
// MakeDeviceFolders first.
class SendCommandTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        ASSERT_TRUE(m_drive.isValid());
        m_work = m_home.filePath(QStringLiteral("work"));
        ASSERT_TRUE(QDir().mkpath(m_work));
        // The root ends in a slash, and Import() and the tests add folder names straight onto it.
        m_root = m_drive.path() + QLatin1Char('/');
    }

    Outcome Run(const QStringList& arguments, const QString& home = QString())
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Without a home the run inherits the environment of the tests. With one, XDG_CONFIG_HOME
        // is set as well, because a value inherited from the tester would otherwise still point at
        // the tester's own settings.
        if (!home.isEmpty()) {
            environment.insert(QStringLiteral("HOME"), home);
            environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        }
        const CompanionRun run = RunCompanion(QStringList{QStringLiteral("send")} + arguments, environment);
        return Outcome{run.exitCode, run.Out(), run.Err()};
    }

    QStringList ToDevice(const QStringList& more = {}) const
    {
        return QStringList{QStringLiteral("--work"), m_work, QStringLiteral("--device"), m_root} + more;
    }
    void AddPage(const QString& name, int seed)
    {
        // A failed assertion here ends AddPage but not the test that called it. Writing an
        // existing name again with another seed replaces the page's bytes.
        ASSERT_TRUE(WriteFile(m_work + '/' + name, PageBytes(seed, 500)));
    }
    QString Import() const { return m_root + QStringLiteral("IMPORT"); }

    QTemporaryDir m_home;
    QTemporaryDir m_drive;
    QString m_work;
    QString m_root;
};

TEST_F(SendCommandTest, PrintsEachPageCopiedThenKeepsThemUnlessReplaceIsGiven)
{
    ASSERT_TRUE(MakeDeviceFolders(m_root));
    AddPage(QStringLiteral("00001.bmp"), 1);
    AddPage(QStringLiteral("00002.bmp"), 2);
    AddPage(QStringLiteral("readme.txt"), 3);

    const Outcome first = Run(ToDevice());
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    // The text file in the work folder is neither printed nor copied: only the two pages are sent.
    EXPECT_EQ(first.out, QStringLiteral("00001.bmp\n00002.bmp\n"));
    EXPECT_EQ(first.err, QString()); // no progress line: stderr is not a terminal
    EXPECT_EQ(FolderContents(Import()).keys(),
              (QStringList{QStringLiteral("00001.bmp"), QStringLiteral("00002.bmp")}));

    // The name stays and the bytes change. Without --replace, a page whose name is already on the
    // device is kept even though its content differs, so stdout is empty and the note counts both
    // pages as kept.
    AddPage(QStringLiteral("00001.bmp"), 10); // changed since the first send
    const Outcome second = Run(ToDevice());
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.out, QString());
    EXPECT_TRUE(second.err.contains(QStringLiteral("kept 2"))) << second.err.toStdString();
    EXPECT_NE(ReadFile(Import() + QStringLiteral("/00001.bmp")),
              ReadFile(m_work + QStringLiteral("/00001.bmp")));

    const Outcome replaced = Run(ToDevice({QStringLiteral("--replace")}));
    EXPECT_EQ(replaced.exitCode, 0);
    // Both pages are printed, although only 00001.bmp had changed: --replace copies each of them
    // again.
    EXPECT_EQ(replaced.out, QStringLiteral("00001.bmp\n00002.bmp\n"));
    EXPECT_EQ(ReadFile(Import() + QStringLiteral("/00001.bmp")),
              ReadFile(m_work + QStringLiteral("/00001.bmp")));
}

TEST_F(SendCommandTest, ARootWithoutTheThreeFoldersIsNoDevice)
{
    // Two of the three folders are there. Since IMPORT is one of them, the refusal cannot come
    // from a missing target, and the check at the end looks into a folder that exists.
    ASSERT_TRUE(QDir(m_root).mkdir(QStringLiteral("IMPORT")));
    ASSERT_TRUE(QDir(m_root).mkdir(QStringLiteral("EXPORT")));
    AddPage(QStringLiteral("00001.bmp"), 1);
    const Outcome outcome = Run(ToDevice());
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_TRUE(outcome.err.contains(QStringLiteral("inkferry-pages send: WG-N10")))
        << outcome.err.toStdString();
    EXPECT_TRUE(FolderContents(Import()).isEmpty());
}

TEST_F(SendCommandTest, EachPageThatFailsIsNamedOnStderr)
{
    ASSERT_TRUE(MakeDeviceFolders(m_root));
    AddPage(QStringLiteral("00001.bmp"), 1);
    AddPage(QStringLiteral("00002.bmp"), 2);
    // A folder with the page's name stands where the file should go, so that one copy fails. The
    // other page is still copied and printed, and the exit code is 1 for the whole run.
    ASSERT_TRUE(QDir(Import()).mkdir(QStringLiteral("00002.bmp")));
    const Outcome outcome = Run(ToDevice());
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.out, QStringLiteral("00001.bmp\n"));
    EXPECT_TRUE(outcome.err.contains(QStringLiteral("00002.bmp:"))) << outcome.err.toStdString();
}

TEST_F(SendCommandTest, AnImportThatIsALinkOutOfTheDeviceIsOneLineAndNothingSent)
{
    ASSERT_TRUE(MakeDeviceFolders(m_root));
    AddPage(QStringLiteral("00001.bmp"), 1);
    AddPage(QStringLiteral("00002.bmp"), 2);
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir(Import()).removeRecursively());
    // The device is complete except that IMPORT now leads to a real, empty folder elsewhere. Pages
    // would turn up there if the link were followed, which the last check rules out.
    ASSERT_TRUE(QFile::link(elsewhere.path(), Import()));
    const Outcome outcome = Run(ToDevice());
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.out, QString());
    // The whole of stderr is compared: two pages are waiting, yet the refusal is given once and
    // not once for each page.
    EXPECT_EQ(outcome.err, QStringLiteral("inkferry-pages send: IMPORT on the device is a symbolic link; it "
                                          "is not followed, nothing was sent\n"));
    EXPECT_TRUE(FolderContents(elsewhere.path()).isEmpty());
}

TEST_F(SendCommandTest, PagesThatWouldNotFitAreNotBegun)
{
    // The volume has 256 KiB, or 262144 bytes. In blocks of 4 KiB a page of 20000 bytes takes 5
    // blocks, 20480 bytes, so 12 pages fit, as the message below says. Dividing by the plain page
    // size would give 13. A change of either size changes the number in that message.
    TmpfsVolume device(qint64(256) << 10);
    // Mounting can need rights that the tester lacks, so the test is skipped then and not failed.
    if (!device.IsMounted())
        GTEST_SKIP() << "cannot mount a tmpfs here: " << device.Error().toStdString();
    ASSERT_TRUE(MakeDeviceFolders(device.Root()));
    for (int i = 1; i <= 30; ++i)
        ASSERT_TRUE(WriteFile(m_work + QStringLiteral("/%1.bmp").arg(i, 5, 10, QLatin1Char('0')),
                              PageBytes(i, 20000)));
    const Outcome outcome =
        Run({QStringLiteral("--work"), m_work, QStringLiteral("--device"), device.Root()});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.out, QString());
    EXPECT_TRUE(
        outcome.err.startsWith(QStringLiteral("inkferry-pages send: the pages do not fit on the device")))
        << outcome.err.toStdString();
    EXPECT_TRUE(outcome.err.contains(QStringLiteral("12 of the 30 page(s) would fit. Nothing was sent.\n")))
        << outcome.err.toStdString();
    // Twelve pages would have fitted, but none is copied: the room is worked out for all the pages
    // before the first is begun.
    EXPECT_TRUE(FolderContents(device.Root() + QStringLiteral("IMPORT")).isEmpty());
}

TEST_F(SendCommandTest, TheDefaultWorkFolderIsTheWindows)
{
    ASSERT_TRUE(MakeDeviceFolders(m_root));
    const QString documents = m_home.filePath(QStringLiteral("Documents/Vellumo"));
    ASSERT_TRUE(QDir().mkpath(documents));
    ASSERT_TRUE(WriteFile(documents + QStringLiteral("/00007.bmp"), "page seven"));
    // No --work is given, so the folder is found from HOME, which this run points at the temporary
    // home. The fixture's own work folder stays empty, so the printed page can only come from
    // Documents/Vellumo.
    const Outcome outcome = Run({QStringLiteral("--device"), m_root}, m_home.path());
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    EXPECT_EQ(outcome.out, QStringLiteral("00007.bmp\n"));
}

TEST_F(SendCommandTest, UsageErrorsExitWithTwo)
{
    EXPECT_EQ(Run({QStringLiteral("--no-such-option")}).exitCode, 2);
    // The device has no folders yet, which by itself would exit with 1. Getting 2 shows that the
    // stray argument is reported before the device is looked at.
    EXPECT_EQ(Run(ToDevice({QStringLiteral("extra")})).exitCode, 2);
    EXPECT_EQ(Run({QStringLiteral("--device")}).exitCode, 2);
}

TEST_F(SendCommandTest, AMissingWorkFolderFails)
{
    // The device is complete, so the missing work folder is left as the reason for the failure.
    ASSERT_TRUE(MakeDeviceFolders(m_root));
    const Outcome outcome =
        Run({QStringLiteral("--work"), m_work + QStringLiteral("/none"), QStringLiteral("--device"), m_root});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_FALSE(outcome.err.isEmpty());
}

// Two sends into one device at the same moment, each of its own work folder with the same page
// names and other content. Whatever the interleaving: each page is copied by one send and kept
// by the other, every page a send prints holds that send's bytes, no failure is reported and no
// temporary is left. With --replace over pages already there, each page ends up holding the
// bytes of a send that printed it.
TEST_F(SendCommandTest, TwoSendsAtOnceEachPrintOnlyPagesHoldingTheirOwnBytes)
{
    ASSERT_TRUE(MakeDeviceFolders(m_root));
    const QString works[2] = {m_home.filePath(QStringLiteral("a")), m_home.filePath(QStringLiteral("b"))};
    QStringList pages;
    for (int i = 1; i <= 300; ++i)
        pages << QStringLiteral("%1.bmp").arg(i, 5, 10, QLatin1Char('0'));
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(QDir().mkpath(works[run]));
        // The first folder uses the seeds 0 to 299 and the second 1000 to 1299. No seed is shared,
        // so the bytes of a page on the device tell which send wrote it.
        for (int i = 0; i < pages.size(); ++i)
            ASSERT_TRUE(WriteFile(works[run] + '/' + pages[i], PageBytes(run * 1000 + i, 2000)));
    }
    // Starts one send for each work folder, both into the same device. The checks below rely on
    // the results coming back in the order of works: run 0 belongs to folder a and run 1 to folder
    // b.
    const auto send = [&](const QStringList& more) {
        QList<QStringList> runs;
        for (const QString& work : works)
            runs << QStringList{QStringLiteral("send"), QStringLiteral("--work"), work,
                                QStringLiteral("--device"), m_root} +
                        more;
        return RunCompanionsTogether(runs, QProcessEnvironment::systemEnvironment());
    };

    const QList<CompanionRun> first = send({});
    ASSERT_EQ(first.size(), 2);
    QSet<QString> copiedBy[2];
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(first[run].exitCode, 0) << first[run].Err().toStdString();
        EXPECT_FALSE(first[run].Err().contains(QStringLiteral("Cannot"))) << first[run].Err().toStdString();
        for (const QString& name : first[run].OutLines()) {
            copiedBy[run].insert(name);
            EXPECT_EQ(ReadFile(Import() + '/' + name), ReadFile(works[run] + '/' + name))
                << run << ' ' << name.toStdString();
        }
    }
    // Two bools that differ mean that exactly one send printed the page: it was neither copied
    // twice nor left out by both.
    for (const QString& name : pages)
        EXPECT_NE(copiedBy[0].contains(name), copiedBy[1].contains(name)) << name.toStdString();
    // The exact list of names also catches a temporary left behind. Padding with zeros makes the
    // order in which pages was built the same as the sorted order of the names.
    EXPECT_EQ(FolderContents(Import()).keys(), pages);

    const QList<CompanionRun> replaced = send({QStringLiteral("--replace")});
    ASSERT_EQ(replaced.size(), 2);
    QSet<QString> printed[2];
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(replaced[run].exitCode, 0) << replaced[run].Err().toStdString();
        const QStringList lines = replaced[run].OutLines();
        printed[run] = QSet<QString>(lines.begin(), lines.end());
    }
    // With --replace both sends may print the same page, since either may overwrite the other, so
    // the check is not that exactly one did. The bytes now on the device must belong to a send
    // that printed the name; a mix of the two, or a page from a send that did not print it, fails.
    for (const QString& name : pages) {
        const QByteArray now = ReadFile(Import() + '/' + name);
        const bool fromA = printed[0].contains(name) && now == ReadFile(works[0] + '/' + name);
        const bool fromB = printed[1].contains(name) && now == ReadFile(works[1] + '/' + name);
        EXPECT_TRUE(fromA || fromB) << name.toStdString();
    }
    EXPECT_EQ(FolderContents(Import()).keys(), pages);
}

} // namespace
