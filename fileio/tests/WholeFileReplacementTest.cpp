// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/WholeFileReplacement.h"

#include <QDir>
#include <QImageWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "testsupport/FileSizeLimit.h"
#include "testsupport/TestVolume.h"

namespace {

// Checks that a file is either replaced whole or left as it was, both through ReplaceFileWhole and
// through a WholeFileReplacement object. Most tests write an old file, attempt the replacement,
// then compare the content and the folder's listing. Entries includes hidden files, so a temporary
// left behind makes the comparison fail.
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(WholeFileReplacement, ReplacesTheOldFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("init.data"));
    ASSERT_TRUE(WriteFile(path, "old"));
    EXPECT_TRUE(ReplaceFileWhole(path, "new content"));
    EXPECT_EQ(ReadFile(path), "new content");
    EXPECT_EQ(Entries(folder.path()), QStringList{QStringLiteral("init.data")});
}

// Sizes around the write buffer, so that the last bytes fail in the flush and not in a write.
class FullDisk : public ::testing::TestWithParam<int> {};

TEST_P(FullDisk, KeepsTheOldFileWholeAndRemovesTheTemporary)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("init.data"));
    ASSERT_TRUE(WriteFile(path, "old"));
    // Starts as true, so the check below passes only if the call itself returned false.
    bool replaced = true;
    QString reason;
    {
        // The limit's object is destroyed at the end of this block, before the folder is examined.
        FileSizeLimit limit(64);
        ASSERT_TRUE(limit.Active());
        replaced = ReplaceFileWhole(path, QByteArray(GetParam(), 'x'), &reason);
    }
    EXPECT_FALSE(replaced);
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_EQ(Entries(folder.path()), QStringList{QStringLiteral("init.data")});
}

// Each size is above the 64-byte limit, the smallest by one byte, so no case can fit.
INSTANTIATE_TEST_SUITE_P(Sizes, FullDisk, ::testing::Values(65, 128, 16384, 16385, 100000));

TEST(WholeFileReplacement, AMissingFolderGivesAReason)
{
    QTemporaryDir folder;
    QString reason;
    EXPECT_FALSE(ReplaceFileWhole(folder.filePath(QStringLiteral("gone/init.data")), "x", &reason));
    EXPECT_FALSE(reason.isEmpty());
}

TEST(WholeFileReplacement, ACancelledStreamLeavesTheOldFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("page.png"));
    ASSERT_TRUE(WriteFile(path, "old"));
    {
        WholeFileReplacement file(path);
        ASSERT_TRUE(file.Open());
        file.Device().write("half a pic");
        // Commit must refuse after this, although the device has already taken bytes.
        file.Cancel();
        EXPECT_FALSE(file.Commit());
    }
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_EQ(Entries(folder.path()), QStringList{QStringLiteral("page.png")});
}

TEST(WholeFileReplacement, WithoutCommitNothingIsReplaced)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("init.data"));
    ASSERT_TRUE(WriteFile(path, "old"));
    {
        // The inner block destroys the object without a Commit, and the checks after it see what
        // the destructor left.
        WholeFileReplacement file(path);
        ASSERT_TRUE(file.Open());
        ASSERT_TRUE(file.Write("new"));
    }
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_EQ(Entries(folder.path()), QStringList{QStringLiteral("init.data")});
}

} // namespace
