// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/WriteAll.h"

#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "fileio/ErrorText.h"
#include "fileio/UniqueFd.h"
#include "i18n/SystemErrorText.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/TestVolume.h"

namespace {

// Checks WriteAll, which returns 0 or an errno value, on real descriptors, then the ownership
// rules of UniqueFd and the error text helpers. CreateFile supplies an empty, writable file
// already held by a UniqueFd, so a test that stops early still closes it.
UniqueFd CreateFile(const QString& path)
{
    return UniqueFd(
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
}

TEST(WriteAll, WritesEveryByte)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("file"));
    QByteArray bytes(3 << 20, '\0');
    // The second term keeps the pattern from repeating every 256 bytes, so a misplaced block
    // shows: i = 0 gives 0, while i = 256 gives 1792 + 1, which is 1 as a byte.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + i / 251);
    {
        UniqueFd file = CreateFile(path);
        ASSERT_TRUE(file.IsOpen());
        EXPECT_EQ(WriteAll(file.Get(), bytes), 0);
        EXPECT_EQ(file.Close(), 0);
        EXPECT_FALSE(file.IsOpen());
    }
    EXPECT_EQ(ReadFile(path), bytes);
}

TEST(WriteAll, GivesTheErrnoOfAFullDisk)
{
    QTemporaryDir folder;
    UniqueFd file = CreateFile(folder.filePath(QStringLiteral("file")));
    ASSERT_TRUE(file.IsOpen());
    FileSizeLimit limit(100);
    ASSERT_TRUE(limit.Active());
    // The size limit stands in for a full disk, hence EFBIG and not ENOSPC.
    EXPECT_EQ(WriteAll(file.Get(), QByteArray(1000, 'x')), EFBIG);
}

TEST(WriteAll, GivesTheErrnoOfABadDescriptor)
{
    EXPECT_EQ(WriteAll(-1, QByteArray("x")), EBADF);
}

TEST(UniqueFd, ClosesWhenItGoesAndHandsOverOnMove)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    UniqueFd reader(fds[0]);
    {
        UniqueFd writer(fds[1]);
        // Only one object may own the descriptor after the move, or it would be closed twice.
        UniqueFd moved(std::move(writer));
        EXPECT_FALSE(writer.IsOpen()); // NOLINT(bugprone-use-after-move): the moved-from state is the point
        EXPECT_EQ(moved.Get(), fds[1]);
    }
    // The write end is closed: the reader sees the end of the pipe.
    char byte = 0;
    // With a write end still open, this read would wait instead of returning 0.
    EXPECT_EQ(::read(reader.Get(), &byte, 1), 0);
    EXPECT_EQ(UniqueFd().Close(), 0);
}

TEST(ErrorText, NamesTheSystemsReasonAndStoresOnlyWhenAsked)
{
    EXPECT_EQ(SystemErrorText(ENOSPC), QStringLiteral("No space left on device"));
    SetError(nullptr, QStringLiteral("ignored"));
    QString error;
    SetError(&error, QStringLiteral("stored"));
    EXPECT_EQ(error, QStringLiteral("stored"));
}

} // namespace
