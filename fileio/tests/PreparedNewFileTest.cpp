// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "fileio/PreparedNewFile.h"
#include "fileio/TemporaryFile.h"
#include "testsupport/TestFiles.h"

#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks the life of a PreparedNewFile in real folders: Prepare writes the bytes under a hidden
// name, Publish gives them their final one, and an object dropped before that takes its hidden
// file with it. Everything lists hidden files as well, so both the waiting file and a leftover can
// be seen. The last test looks at the lock on the waiting file through a second open of the same
// file.
QStringList Everything(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

TEST(PreparedNewFileTest, APreparedFileTakesAFreeNameAndMovesOnFromATakenOne)
{
    QTemporaryDir folder;
    const QString taken = folder.filePath(QStringLiteral("00001.bmp"));
    QFile other(taken);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("theirs");
    other.close();

    QString reason;
    PreparedNewFile page =
        PreparedNewFile::Prepare(folder.path(), QStringLiteral("page.bmp"), QByteArray("ours"), &reason);
    ASSERT_TRUE(page.IsReady()) << reason.toStdString();
    // A taken name does not use the page up: the object stays ready, so the caller can try the
    // next name with the same bytes.
    EXPECT_EQ(page.Publish(taken), NewFileWrite::NameTaken);
    EXPECT_EQ(ReadFile(taken), QByteArray("theirs"));
    EXPECT_TRUE(page.IsReady());
    EXPECT_EQ(page.Publish(folder.filePath(QStringLiteral("00002.bmp"))), NewFileWrite::Written);
    // Once published, the object has given its file away and can't publish again.
    EXPECT_FALSE(page.IsReady());
    EXPECT_EQ(ReadFile(folder.filePath(QStringLiteral("00002.bmp"))), QByteArray("ours"));
    EXPECT_EQ(Everything(folder.path()), (QStringList{"00001.bmp", "00002.bmp"}));
}

TEST(PreparedNewFileTest, AFileNeverPublishedLeavesNothing)
{
    QTemporaryDir folder;
    {
        PreparedNewFile page =
            PreparedNewFile::Prepare(folder.path(), QStringLiteral("page.bmp"), QByteArray("page"));
        ASSERT_TRUE(page.IsReady());
        EXPECT_EQ(Everything(folder.path()).size(), 1); // the hidden file
        // The hidden file has one owner; after the move it is the end of moved that removes it, at
        // the closing brace.
        PreparedNewFile moved = std::move(page);
        EXPECT_FALSE(page.IsReady()); // NOLINT(bugprone-use-after-move): the moved-from state is the point
        EXPECT_TRUE(moved.IsReady());
    }
    EXPECT_TRUE(Everything(folder.path()).isEmpty());
}

TEST(PreparedNewFileTest, AFolderThatCannotTakeFilesSaysWhy)
{
    QString reason;
    const PreparedNewFile page = PreparedNewFile::Prepare(QStringLiteral("/nonexistent/folder"),
                                                          QStringLiteral("page.bmp"), "x", &reason);
    // Failure is told by an object that is not ready plus a reason, not by an exception.
    EXPECT_FALSE(page.IsReady());
    EXPECT_FALSE(reason.isEmpty());
}

// However long it waits for its name, a prepared file is held, so no cleanup takes it for a
// leftover, and a cleanup that raced its creation cannot leave it half made.
TEST(PreparedNewFileTest, APreparedFileIsHeldUntilItIsPublished)
{
    QTemporaryDir folder;
    PreparedNewFile page =
        PreparedNewFile::Prepare(folder.path(), QStringLiteral("page.bmp"), QByteArray("page"));
    ASSERT_TRUE(page.IsReady());
    const QStringList hidden = Everything(folder.path());
    ASSERT_EQ(hidden.size(), 1);
    const QByteArray path = QFile::encodeName(folder.filePath(hidden[0]));
    const int other = ::open(path.constData(), O_RDONLY);
    ASSERT_GE(other, 0);
    // flock belongs to the open file description, so this second open competes with the page's own
    // lock even within one process. LOCK_NB makes it fail at once instead of waiting.
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
    // Even an old one is left alone while it is held.
    const struct timespec old[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 3600, 0}};
    // Puts the modification time an hour back, well past the one-minute age a cleanup waits for;
    // UTIME_OMIT leaves the access time as it is.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), old, 0), 0);
    EXPECT_EQ(RemoveStaleTemporaries(folder.path()), 0);
    EXPECT_EQ(page.Publish(folder.filePath(QStringLiteral("00001.bmp"))), NewFileWrite::Written);
    // other was opened under the hidden name but follows the file through its rename, so this
    // tries the lock of the published page.
    EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0); // released with its name
    ::close(other);
    EXPECT_EQ(ReadFile(folder.filePath(QStringLiteral("00001.bmp"))), QByteArray("page"));
}

} // namespace
