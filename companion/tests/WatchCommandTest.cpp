// SPDX-License-Identifier: GPL-3.0-or-later
// inkferry-pages watch, running beside the test: files written slowly, moved in, passed over,
// sent, and stopped in the middle of an intake.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

#include "testsupport/CompanionProcess.h"
#include "testsupport/CompanionRunner.h"
#include "testsupport/TestFiles.h"

namespace {

// Long enough for a watch to have taken a file in had it been finished: several quiet periods.
constexpr int kSettleMs = 1500;
// Passed to the waits for something that must happen, whereas kSettleMs is slept in full before
// checking that nothing did.
constexpr int kPageWaitMs = 60000;

// Encodes a small PNG in memory. The shade must lie in 0..255 and sets red and, inversely, green,
// so different shades give different pictures: 40 fills with (40, 215, 90). The one black pixel
// keeps the picture from being a single flat colour.
QByteArray PictureBytes(int shade)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(qRgb(shade, 255 - shade, 90));
    image.setPixel(0, 0, qRgb(0, 0, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Page names are zero-padded to five digits, so name order is also page order. A folder that does
// not exist gives an empty list, and hidden files are not listed.
QStringList BmpFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.bmp")}, QDir::Files, QDir::Name);
}

// Gives each test its own temporary home with an inbox to watch and a second folder beside it.
// Files are prepared in the second and renamed into the first, so they arrive whole. The work
// folder is deliberately not made here: StartWatch takes its appearance as the sign that the watch
// is starting.
class WatchCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(m_watched));
        ASSERT_TRUE(QDir().mkpath(m_elsewhere));
    }

    std::unique_ptr<CompanionProcess> StartWatch(const QStringList& extra = {})
    {
        QStringList arguments{"watch", "--work", m_work};
        arguments << extra << m_watched;
        auto process = std::make_unique<CompanionProcess>(arguments, m_runner.Environment());
        // An EXPECT, because gtest's ASSERT macros return void and cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(process->Started());
        // The watch is in place once the work folder exists (it is made before watching begins)
        // and a moment has passed.
        for (int i = 0; i < 100 && !QFileInfo::exists(m_work); ++i)
            QThread::msleep(20);
        QThread::msleep(300);
        return process;
    }

    // The full path the command prints for a page: Page(7) is 00007.bmp in the work folder.
    QString Page(int number) const
    {
        return m_work + QStringLiteral("/%1.bmp").arg(number, 5, 10, QLatin1Char('0'));
    }

    // Must stay the first member: the initialisers below take their paths from it, and members are
    // initialised in declaration order.
    QTemporaryDir m_home;
    CompanionRunner m_runner{m_home.path()};
    QString m_watched = m_home.filePath("inbox");
    QString m_elsewhere = m_home.filePath("elsewhere");
    QString m_work = m_home.filePath("work");
};

TEST_F(WatchCommandTest, AFileIsTakenInOnlyOnceItIsClosedAndAMovedInFileAtOnce)
{
    auto watch = StartWatch();

    // Written slowly: opened, half written, a pause, the rest, closed.
    const QByteArray picture = PictureBytes(40);
    QFile slow(m_watched + "/slow.png");
    ASSERT_TRUE(slow.open(QIODevice::WriteOnly));
    ASSERT_EQ(slow.write(picture.left(picture.size() / 2)), picture.size() / 2);
    // Pushes QFile's own buffer out, so that the watched folder really holds half a picture during
    // the pause.
    ASSERT_TRUE(slow.flush());
    QThread::msleep(kSettleMs);
    EXPECT_TRUE(watch->Lines().isEmpty()) << "a file still being written was read";
    EXPECT_TRUE(BmpFiles(m_work).isEmpty());
    ASSERT_EQ(slow.write(picture.mid(picture.size() / 2)), picture.size() - picture.size() / 2);
    slow.close();
    ASSERT_TRUE(watch->WaitForLines(1, kPageWaitMs)) << watch->Err().toStdString();
    EXPECT_EQ(watch->Lines(), QStringList{Page(1)});

    // Moved in whole from a folder of the same file system.
    ASSERT_TRUE(WriteFile(m_elsewhere + "/moved.png", PictureBytes(200)));
    // Both folders lie under m_home. A rename writes and closes nothing in the watched folder, so
    // the watch has to notice the move itself.
    ASSERT_TRUE(QFile::rename(m_elsewhere + "/moved.png", m_watched + "/moved.png"));
    // The count covers all lines since the start: slow.png's page is the first, this one the
    // second.
    ASSERT_TRUE(watch->WaitForLines(2, kPageWaitMs)) << watch->Err().toStdString();

    // Hidden and half-downloaded names are passed over; the finished name is taken.
    ASSERT_TRUE(WriteFile(m_watched + "/.hidden.png", PictureBytes(10)));
    // This file is written and closed in place, so only its name can keep it from being taken; the
    // rename below then changes nothing but the name.
    ASSERT_TRUE(WriteFile(m_watched + "/download.png.part", PictureBytes(120)));
    QThread::msleep(kSettleMs);
    EXPECT_EQ(watch->Lines().size(), 2);
    ASSERT_TRUE(QFile::rename(m_watched + "/download.png.part", m_watched + "/download.png"));
    ASSERT_TRUE(watch->WaitForLines(3, kPageWaitMs)) << watch->Err().toStdString();

    watch->Signal(SIGTERM);
    const CompanionRun run = watch->Finish();
    // The shell's convention for an end by signal: 128 + 15 = 143 here.
    EXPECT_EQ(run.exitCode, 128 + SIGTERM);
    EXPECT_EQ(run.OutLines(), (QStringList{Page(1), Page(2), Page(3)}));
    EXPECT_EQ(BmpFiles(m_work), (QStringList{"00001.bmp", "00002.bmp", "00003.bmp"}));
    // The user's files stay where they were.
    EXPECT_TRUE(QFileInfo::exists(m_watched + "/slow.png"));
    EXPECT_TRUE(QFileInfo::exists(m_watched + "/.hidden.png"));
}

TEST_F(WatchCommandTest, FilesThatArriveTogetherAreTakenInNameOrderAndFailuresAreNamed)
{
    auto watch = StartWatch();
    // The letter's code is the shade, 97 for a to 99 for c, so each page can be told apart by its
    // colour.
    for (const char* name : {"c.png", "a.png", "b.png"})
        ASSERT_TRUE(WriteFile(m_elsewhere + '/' + name, PictureBytes(int(name[0]))));
    ASSERT_TRUE(WriteFile(m_elsewhere + "/broken.png", "no picture"));
    // Moved in out of name order, so a page numbering by arrival would make c.png page 1 and fail
    // the comparison below.
    for (const char* name : {"c.png", "broken.png", "a.png", "b.png"})
        ASSERT_TRUE(QFile::rename(m_elsewhere + '/' + name, m_watched + '/' + name));

    // Three lines for four files: broken.png yields no page and is reported on the error stream
    // instead.
    ASSERT_TRUE(watch->WaitForLines(3, kPageWaitMs)) << watch->Err().toStdString();
    ASSERT_TRUE(watch->WaitForError("broken.png", kPageWaitMs));
    watch->Signal(SIGINT);
    const CompanionRun run = watch->Finish();
    EXPECT_EQ(run.exitCode, 128 + SIGINT);
    EXPECT_EQ(ReadFile(Page(1)), [&] {
        // a.png's page: the same bytes as add makes of it.
        QTemporaryDir work;
        EXPECT_EQ(m_runner.Run({"add", "--work", work.path(), m_watched + "/a.png"}).exitCode, 0);
        return ReadFile(work.filePath("00001.bmp"));
    }());
}

// Stopped while a long text is being laid out: the page being written is finished, every page
// written is printed, and nothing is left half done.
TEST_F(WatchCommandTest, AStopInTheMiddleOfAnIntakeKeepsAndPrintsEveryPageWritten)
{
    auto watch = StartWatch();
    // 24 bytes times 6000 lines is 144000 bytes, meant to keep the intake busy well past its first
    // page.
    ASSERT_TRUE(WriteFile(m_elsewhere + "/long.txt", QByteArray("a line of the long text\n").repeated(6000)));
    ASSERT_TRUE(QFile::rename(m_elsewhere + "/long.txt", m_watched + "/long.txt"));
    // Waiting for the first page puts the signal inside the intake rather than before it.
    ASSERT_TRUE(watch->WaitForLines(1, kPageWaitMs)) << watch->Err().toStdString();

    watch->Signal(SIGTERM);
    const CompanionRun run = watch->Finish();

    EXPECT_EQ(run.exitCode, 128 + SIGTERM) << run.Err().toStdString();
    QStringList printed;
    for (const QString& line : run.OutLines())
        printed << QFileInfo(line).fileName();
    // Equality works both ways: a page written but not printed fails, and so does one printed but
    // not on disk.
    EXPECT_EQ(printed, BmpFiles(m_work));
    QTemporaryDir whole;
    // The same text taken in without a stop gives the full page count. Without this comparison the
    // test would also pass if the signal came too late to interrupt anything.
    ASSERT_EQ(m_runner.Run({"add", "--work", whole.path(), m_watched + "/long.txt"}).exitCode, 0);
    EXPECT_LT(printed.size(), BmpFiles(whole.path()).size()) << "the stop came after the whole text";
    // No temporaries of ours are left in the work folder.
    EXPECT_EQ(QDir(m_work).entryList(QDir::Files | QDir::Hidden).size(), printed.size());
}

TEST_F(WatchCommandTest, SendCopiesNewPagesToTheDeviceAndKeepsThoseOfTheSameName)
{
    const QString device = m_home.filePath("device");
    for (const char* folder : {"IMPORT", "EXPORT", "BACKUP"})
        ASSERT_TRUE(QDir().mkpath(device + '/' + folder));
    // Occupies the name that b.png's page will get, so of the two new pages only 00001.bmp can be
    // copied.
    ASSERT_TRUE(WriteFile(device + "/IMPORT/00002.bmp", "the device's own"));

    auto watch = StartWatch({"--send", "--device", device});
    for (const char* name : {"a.png", "b.png"})
        ASSERT_TRUE(WriteFile(m_elsewhere + '/' + name, PictureBytes(int(name[0]))));
    for (const char* name : {"a.png", "b.png"})
        ASSERT_TRUE(QFile::rename(m_elsewhere + '/' + name, m_watched + '/' + name));
    ASSERT_TRUE(watch->WaitForError("sent 1 page(s)", kPageWaitMs)) << watch->Err().toStdString();

    watch->Signal(SIGTERM);
    const CompanionRun run = watch->Finish();
    EXPECT_EQ(run.exitCode, 128 + SIGTERM);
    EXPECT_EQ(ReadFile(device + "/IMPORT/00001.bmp"), ReadFile(Page(1)));
    EXPECT_EQ(ReadFile(device + "/IMPORT/00002.bmp"), "the device's own");
}

struct WatchRefusal {
    const char* label;
    QStringList arguments; // "{work}" and "{watched}" stand for the test's folders
    int exitCode;
    const char* says;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of WatchRefusal.
// Failures then show the label instead of raw bytes.
void PrintTo(const WatchRefusal& c, std::ostream* out)
{
    *out << c.label;
}

class WatchRefusals : public WatchCommandTest, public ::testing::WithParamInterface<WatchRefusal> {};

TEST_P(WatchRefusals, EndAtOnceWithTheReason)
{
    QStringList arguments;
    // Taken by value because replace edits the string in place and the parameter is const.
    for (QString argument : GetParam().arguments)
        arguments << argument.replace("{work}", m_work).replace("{watched}", m_watched);
    // Run directly, not through StartWatch: a refused command ends by itself and needs no signal.
    const CompanionRun run = m_runner.Run(arguments);
    EXPECT_EQ(run.exitCode, GetParam().exitCode);
    EXPECT_TRUE(run.Err().contains(QString::fromUtf8(GetParam().says))) << run.Err().toStdString();
}

// Exit code 2 goes with a wrong command line, 1 with well-formed arguments whose folder cannot be
// watched.
INSTANTIATE_TEST_SUITE_P(
    Arguments, WatchRefusals,
    ::testing::Values(
        WatchRefusal{"no folder", {"watch", "--work", "{work}"}, 2, "no DIR given"},
        WatchRefusal{"two folders", {"watch", "{watched}", "{watched}"}, 2, "unexpected argument"},
        WatchRefusal{"replace without send", {"watch", "--replace", "{watched}"}, 2, "need --send"},
        WatchRefusal{"a missing folder", {"watch", "{watched}/none"}, 1, "is no folder"},
        WatchRefusal{"the work folder itself",
                     {"watch", "--work", "{watched}", "{watched}"},
                     1,
                     "is the work folder"}));

} // namespace
