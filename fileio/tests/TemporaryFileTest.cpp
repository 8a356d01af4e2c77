// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include "fileio/TemporaryFile.h"
#include "testsupport/TestFiles.h"

namespace {

// Checks the life of a TemporaryFile and the cleanup of files left by runs that ended early, on
// real folders. The first tests follow objects from creation through Replace to their removal, and
// provoke failures with a missing folder and a size limit. The table-driven part builds the entry
// a StaleCase describes beside a user's file, ages or locks it as the row says, runs
// RemoveStaleTemporaries and compares the count and the folder. MakeOld sets both times an hour
// back, past the one-minute guard, and ages a link itself, not its target.
void MakeOld(const QString& path)
{
    const std::time_t old = std::time(nullptr) - 3600;
    const timespec times[2] = {{old, 0}, {old, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

TEST(TemporaryFileTest, EveryFileIsNewWithAnOwnNameAndGoesAway)
{
    QTemporaryDir dir;
    QString first;
    QString second;
    {
        // Both live at once with the same folder, prefix and suffix, so only the 16 digits can
        // keep their names apart.
        const TemporaryFile a(dir.path(), u"~txt", u".png");
        const TemporaryFile b(dir.path(), u"~txt", u".png");
        ASSERT_TRUE(a.IsOpen());
        ASSERT_TRUE(b.IsOpen());
        first = a.Path();
        second = b.Path();
        EXPECT_NE(first, second);
        for (const QString& path : {first, second}) {
            const QString name = QFileInfo(path).fileName();
            EXPECT_TRUE(name.startsWith("~txt.")) << name.toStdString();
            EXPECT_TRUE(name.endsWith(".png")) << name.toStdString();
            // sizeof counts the closing zero of a literal, hence each - 1: 5 + 16 + 4 = 25
            // characters.
            EXPECT_EQ(name.size(), int(sizeof("~txt.") - 1 + 16 + sizeof(".png") - 1));
            struct stat info {};
            ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
            // The mask drops the file type bits; what stays is read and write for the owner and
            // nothing for others.
            EXPECT_EQ(info.st_mode & 0777, 0600u);
            EXPECT_EQ(info.st_size, 0);
        }
    }
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_FALSE(QFileInfo::exists(second));
    EXPECT_TRUE(
        QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

TEST(TemporaryFileTest, ReplaceMakesTheBytesTheWholeContent)
{
    QTemporaryDir dir;
    TemporaryFile file(dir.path(), u"~bmp", u".png");
    ASSERT_TRUE(file.Replace("a longer first content"));
    EXPECT_EQ(ReadFile(file.Path()), "a longer first content");
    // 5 bytes over 22: without the cut to the new length, the last 17 bytes of the first content
    // would still follow.
    ASSERT_TRUE(file.Replace("short"));
    EXPECT_EQ(ReadFile(file.Path()), "short");
}

TEST(TemporaryFileTest, AFileThatTookTheNameMeanwhileStays)
{
    QTemporaryDir dir;
    const QString other = dir.filePath("other");
    QString path;
    {
        const TemporaryFile file(dir.path(), u"~txt", u".txt");
        path = file.Path();
        ASSERT_TRUE(WriteFile(other, "someone else's"));
        // Puts another file under the temporary's name while its object still lives. The
        // destructor then finds a path that no longer leads to its own file and must leave it
        // there.
        ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
    }
    EXPECT_EQ(ReadFile(path), "someone else's");
}

TEST(TemporaryFileTest, NoFolderGivesASentenceWithTheSystemsReason)
{
    QString error;
    const TemporaryFile file(QStringLiteral("/nonexistent-folder"), u"~txt", u".png", &error);
    // No exception on failure: the object stays closed, with an empty path.
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(file.Path().isEmpty());
    EXPECT_TRUE(error.contains("No such file or directory")) << error.toStdString();
}

TEST(TemporaryFileTest, AFailedWriteSaysWhatTheSystemSaid)
{
    QTemporaryDir dir;
    TemporaryFile file(dir.path(), u"~txt", u".png");
    ASSERT_TRUE(file.IsOpen());
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, write() fails with EFBIG instead, worded "File too large".
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit limit = old;
    // Lowers the soft limit only, so the old value can be set again without privileges. Of the 64
    // bytes below, 16 fit.
    limit.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    QString error;
    // Kept in a variable and checked only after the limit and the handler are back, since both
    // apply to the whole process, gtest's own output files included.
    const bool written = file.Replace(QByteArray(64, 'x'), &error);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_TRUE(error.contains(file.Path())) << error.toStdString();
    EXPECT_TRUE(error.contains("File too large")) << error.toStdString();
    EXPECT_FALSE(error.contains("Unknown error")) << error.toStdString();
}

// What stands at the name; only Regular may be removed, however well the name fits.
enum class Kind { Regular, Link, Folder, Fifo };

// One row: the entry to build and whether the cleanup must take it. old means last changed an hour
// ago; otherwise the entry was made just now.
struct StaleCase {
    const char* label;
    const char* name;
    Kind kind;
    bool old;
    bool held; // a live run holds its lock
    bool removed;
};

// Found by gtest through argument-dependent lookup, so a failing row is shown by its label.
void PrintTo(const StaleCase& c, std::ostream* out)
{
    *out << c.label;
}

class RemoveStaleTemporariesTest : public ::testing::TestWithParam<StaleCase> {};

TEST_P(RemoveStaleTemporariesTest, OnlyOurAbandonedFilesGo)
{
    const StaleCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromUtf8(c.name));
    // A user's file that fits none of the names given to the cleanup, and the target in the link
    // cases.
    const QString target = dir.filePath("target");
    ASSERT_TRUE(WriteFile(target, "the user's file"));
    switch (c.kind) {
    case Kind::Regular:
        ASSERT_TRUE(WriteFile(path, "left over"));
        break;
    case Kind::Link:
        ASSERT_TRUE(QFile::link(target, path));
        break;
    case Kind::Folder:
        ASSERT_TRUE(QDir().mkdir(path));
        break;
    case Kind::Fifo:
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        break;
    }
    // Comes after the entry is made, since writing sets the modification time to now.
    if (c.old)
        MakeOld(path);
    int holder = -1;
    if (c.held) {
        // A separate open description with an exclusive lock plays the live run. flock lets a
        // descriptor opened for reading take LOCK_EX.
        holder = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        ASSERT_GE(holder, 0);
        ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    }

    // The last argument must match the whole final name. ".00003.bmp.1a2b3c4d.part" stands for
    // "00003.bmp" and goes; ".page.bmp.txt.1a2b3c4d.part" stands for "page.bmp.txt", of which only
    // the start fits, and stays.
    const int removed = RemoveStaleTemporaries(
        dir.path(),
        {{QStringLiteral("~txt"), QStringLiteral(".png")}, {QStringLiteral("~bmp"), QStringLiteral(".png")}},
        {QStringLiteral("~txt.png")}, QStringLiteral("(?:page|[0-9]+)\\.bmp"));
    // Closed only after the cleanup has run, because closing releases the lock.
    if (holder >= 0)
        ::close(holder);
    EXPECT_EQ(removed, c.removed ? 1 : 0);
    // exists() follows a link and is false when its target is gone; isSymLink() still sees the
    // link itself.
    EXPECT_EQ(QFileInfo(path).exists() || QFileInfo(path).isSymLink(), !c.removed);
    // Shows in the link cases that the cleanup did not reach through the link to the file behind
    // it.
    EXPECT_EQ(ReadFile(target), "the user's file");
}

// Several rows differ from a removed one in a single point, which is then what must save the file:
// HandOverJustMade in its age, PartInUse in its lock, UpperCaseDigits in the case of its
// hexadecimal digits, HandOverNameIsALink in its type. Keep such pairs together when a rule
// changes.
INSTANTIATE_TEST_SUITE_P(
    Leftovers, RemoveStaleTemporariesTest,
    ::testing::Values(
        StaleCase{"HandOverAbandoned", "~txt.0123456789abcdef.png", Kind::Regular, true, false, true},
        StaleCase{"HandOverJustMade", "~txt.0123456789abcdef.png", Kind::Regular, false, false, false},
        StaleCase{"HandOverInUse", "~bmp.0123456789abcdef.png", Kind::Regular, true, true, false},
        StaleCase{"PartAbandoned", ".00003.bmp.1a2b3c4d.part", Kind::Regular, true, false, true},
        StaleCase{"PartInUse", ".00003.bmp.1a2b3c4d.part", Kind::Regular, true, true, false},
        StaleCase{"PreparedPageAbandoned", ".page.bmp.1a2b3c4d.part", Kind::Regular, true, false, true},
        StaleCase{"PreparedPageInUse", ".page.bmp.1a2b3c4d.part", Kind::Regular, true, true, false},
        StaleCase{"AnotherProgramsPart", ".notes.txt.1a2b3c4d.part", Kind::Regular, true, false, false},
        StaleCase{"APartOfANameNotNamed", ".page.bmp.txt.1a2b3c4d.part", Kind::Regular, true, false, false},
        StaleCase{"AnotherProgramsTildeFile", "~doc.0123456789abcdef.tmp", Kind::Regular, true, false, false},
        StaleCase{"AKindNotNamed", "~bmp.0123456789abcdef.txt", Kind::Regular, true, false, false},
        StaleCase{"OlderNameAbandoned", "~txt.png", Kind::Regular, true, false, true},
        StaleCase{"OlderNameIsALink", "~txt.png", Kind::Link, true, false, false},
        StaleCase{"HandOverNameIsALink", "~txt.0123456789abcdef.png", Kind::Link, true, false, false},
        StaleCase{"HandOverNameIsAFolder", "~txt.0123456789abcdef.png", Kind::Folder, true, false, false},
        StaleCase{"HandOverNameIsAFifo", "~txt.0123456789abcdef.png", Kind::Fifo, true, false, false},
        StaleCase{"APage", "00001.bmp", Kind::Regular, true, false, false},
        StaleCase{"AUsersTildeFile", "~notes.txt", Kind::Regular, true, false, false},
        StaleCase{"UpperCaseDigits", "~txt.0123456789ABCDEF.png", Kind::Regular, true, false, false}),
    [](const ::testing::TestParamInfo<StaleCase>& info) { return std::string(info.param.label); });

} // namespace
