// SPDX-License-Identifier: GPL-3.0-or-later
#include "pagefolder/PageDeletion.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include "testsupport/TestFiles.h"

namespace {

class PageDeletionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The work folder is one level below the temporary root, so that outside.txt can lie
        // beside it and a name with "../" has a real file to reach.
        work = root.filePath("Vellumo");
        ASSERT_TRUE(QDir().mkpath(work + "/sub"));
        // The pages are made out of order and with mixed case, so the sorting and the .BMP match
        // are both put to the test.
        for (const char* name : {"00002.bmp", "00001.bmp", "notes.txt", ".hidden", "photo.png", "SCAN.BMP"})
            ASSERT_TRUE(WriteFile(work + '/' + name, name));
        ASSERT_TRUE(WriteFile(work + "/sub/inner.txt", "kept"));
        outside = root.filePath("outside.txt");
        ASSERT_TRUE(WriteFile(outside, "the user's"));
    }

    QTemporaryDir root;
    QString work;
    QString outside;
};

TEST_F(PageDeletionTest, ListsThePagesAsTheListShowsThemAndEveryOtherFileApart)
{
    const std::optional<FolderFiles> files = ListFolderFiles(work);
    ASSERT_TRUE(files);
    // The extension matches in either case, and the order is by character code, digits before
    // letters. The folder "sub" turns up in neither list.
    EXPECT_EQ(files->pages, (QStringList{"00001.bmp", "00002.bmp", "SCAN.BMP"}));
    EXPECT_EQ(files->others, (QStringList{".hidden", "notes.txt", "photo.png"}));
}

TEST_F(PageDeletionTest, AFolderThatCannotBeListedGivesNothing)
{
    EXPECT_FALSE(ListFolderFiles(root.filePath("missing")));
    EXPECT_FALSE(ListFolderFiles(work + "/notes.txt"));
    // An empty path would be the current directory.
    EXPECT_FALSE(ListFolderFiles(QString()));
}

TEST_F(PageDeletionTest, DeletesEveryListedFileButNotSubFoldersNorFilesThatCameLater)
{
    const std::optional<FolderFiles> files = ListFolderFiles(work);
    ASSERT_TRUE(files);
    // Written after the listing: deletion goes by the names handed to it and must not look at the
    // folder afresh. The count of 6 is three pages and three other files.
    ASSERT_TRUE(WriteFile(work + "/00003.bmp", "arrived after the question"));
    EXPECT_EQ(DeleteFiles(work, files->All()), 6);
    EXPECT_EQ(FileNames(work), QStringList{"00003.bmp"});
    EXPECT_TRUE(QFile::exists(work + "/sub/inner.txt"));
}

TEST_F(PageDeletionTest, NamesThatLeadOutOfTheFolderAreNeverFollowed)
{
    ASSERT_EQ(::symlink(outside.toLocal8Bit().constData(), (work + "/link.bmp").toLocal8Bit().constData()),
              0);
    // Only link.bmp may go, hence the count of 1. The other names lead elsewhere, mean a folder,
    // or, like gone.bmp, match no file.
    const QStringList names{"../outside.txt", "", ".", "..", "sub", "sub/inner.txt", "link.bmp", "gone.bmp"};
    EXPECT_EQ(DeleteFiles(work, names), 1);
    EXPECT_EQ(ReadFile(outside), "the user's"); // the link went, not what it points to
    // QFileInfo::exists follows links, and the target was just read, so false here means that the
    // link itself is gone.
    EXPECT_FALSE(QFileInfo::exists(work + "/link.bmp"));
    EXPECT_TRUE(QFile::exists(work + "/sub/inner.txt"));
    EXPECT_EQ(DeleteFiles(QString(), {"outside.txt"}), 0);
    EXPECT_TRUE(QFile::exists(outside));
}

} // namespace
