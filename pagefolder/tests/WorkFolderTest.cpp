// SPDX-License-Identifier: GPL-3.0-or-later
#include "pagefolder/WorkFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <climits>

#include "pagefolder/PageListing.h"
#include "testsupport/TestFiles.h"

namespace {

// Runs WorkFolder against real files below a temporary directory, and the page numbering partly on
// paths that are never created. GoogleTest builds a new fixture for each test, so no test sees
// another's files. The tests follow a page's life: the folder is made, NextPage proposes a free
// number and path, the page is written, and PageWritten then moves the counter. The last test
// rebuilds the counter from the files with ListPages, as after a restart.
class WorkFolderTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs on an unusable
    // directory.
    void SetUp() override { ASSERT_TRUE(m_root.isValid()); }

    // Builds the path only; tests that write pages must call mkpath first.
    QString Folder() const { return m_root.filePath(QStringLiteral("Vellumo")); }

    // The ASSERT leaves only this helper, so the calling test goes on after a failed open. An
    // existing file is truncated.
    static void Touch(const QString& path, const QByteArray& bytes = "page")
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(bytes);
    }

    QTemporaryDir m_root;
};

TEST_F(WorkFolderTest, DefaultPathEndsInVellumo)
{
    const QString path = WorkFolder::DefaultPath();
    EXPECT_TRUE(path.endsWith(QStringLiteral("/Vellumo"))) << path.toStdString();
    // "/Vellumo" is 8 characters long, so a greater size proves that something stands before the
    // slash.
    EXPECT_GT(path.size(), 8);
}

TEST_F(WorkFolderTest, FirstStartCreatesTheFolderSecondLeavesItAlone)
{
    // "Documents" does not exist in the fresh directory either, so EnsureExists has to create two
    // levels.
    const WorkFolder folder(m_root.filePath(QStringLiteral("Documents/Vellumo")));
    EXPECT_TRUE(folder.EnsureExists());
    EXPECT_TRUE(QFileInfo(folder.Path()).isDir());

    Touch(folder.FilePath(QStringLiteral("00001.bmp")), "first");
    EXPECT_TRUE(folder.EnsureExists());
    EXPECT_EQ(ReadFile(folder.FilePath(QStringLiteral("00001.bmp"))), "first");
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files), QStringList{QStringLiteral("00001.bmp")});
}

TEST_F(WorkFolderTest, AFileInTheFolderPlaceIsNotReplaced)
{
    Touch(Folder(), "mine");
    const WorkFolder folder(Folder());
    EXPECT_FALSE(folder.EnsureExists());
    EXPECT_EQ(ReadFile(Folder()), "mine");
}

// (PageCounter, name of the next page, its number)
struct NamingCase {
    std::int32_t counter;
    const char* name;
    std::int32_t number;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NamingCase.
void PrintTo(const NamingCase& c, std::ostream* out)
{
    *out << "counter " << c.counter;
}

class NamingTable : public WorkFolderTest, public ::testing::WithParamInterface<NamingCase> {};

TEST_P(NamingTable, NextPageFollowsTheCounter)
{
    const NamingCase& c = GetParam();
    const WorkFolder folder(Folder(), c.counter);
    const PageSlot slot = folder.NextPage();
    EXPECT_EQ(slot.number, c.number);
    // A name that starts with NUL stands for no path; QString compares null and empty as equal.
    EXPECT_EQ(slot.path, *c.name ? Folder() + QLatin1Char('/') + QLatin1String(c.name) : QString());
}

// The padding is a minimum width, not a limit: 41 gives 00042, while 99999 gives the six digits of
// 100000. A negative counter such as -7 counts as 0, and INT_MAX has no successor, so the number
// is 0.
INSTANTIATE_TEST_SUITE_P(Counters, NamingTable,
                         ::testing::Values(NamingCase{0, "00001.bmp", 1}, NamingCase{41, "00042.bmp", 42},
                                           NamingCase{99998, "99999.bmp", 99999},
                                           NamingCase{99999, "100000.bmp", 100000},
                                           NamingCase{-7, "00001.bmp", 1},
                                           NamingCase{INT_MAX - 1, "2147483647.bmp", INT_MAX},
                                           NamingCase{INT_MAX, "", 0}));

TEST_F(WorkFolderTest, PagePathKeepsAPercentInTheFolder)
{
    const WorkFolder folder(QStringLiteral("/tmp/100%s%d"));
    EXPECT_EQ(folder.PagePath(7), QStringLiteral("/tmp/100%s%d/00007.bmp"));
}

TEST_F(WorkFolderTest, NextPageSkipsTakenNamesAndNeverReplacesAFile)
{
    QDir().mkpath(Folder());
    WorkFolder folder(Folder(), 2);
    Touch(folder.PagePath(3), "three");
    QDir().mkpath(folder.PagePath(4));                                        // a folder by that name
    // The target "gone" is never created. QFile::exists reports false for such a link, so a plain
    // existence check would take the name as free.
    QFile::link(folder.FilePath(QStringLiteral("gone")), folder.PagePath(5)); // a dangling link
    const PageSlot slot = folder.NextPage();
    EXPECT_EQ(slot.number, 6);
    EXPECT_EQ(slot.path, folder.PagePath(6));
    // The number jumped from 2 to 6, yet the counter stays: NextPage only proposes.
    EXPECT_EQ(folder.PageCounter(), 2);
    EXPECT_EQ(ReadFile(folder.PagePath(3)), "three");
}

TEST_F(WorkFolderTest, CounterMovesOnlyWhenAPageWasWritten)
{
    QDir().mkpath(Folder());
    WorkFolder folder(Folder(), 4);
    const PageSlot failed = folder.NextPage(); // the conversion fails: nothing written, no call
    const PageSlot retry = folder.NextPage();
    EXPECT_EQ(retry.number, failed.number);
    EXPECT_EQ(retry.path, failed.path);

    Touch(retry.path);
    folder.PageWritten(retry);
    EXPECT_EQ(folder.PageCounter(), 5);
    EXPECT_EQ(folder.NextPage().number, 6);

    folder.PageWritten(PageSlot{}); // no number: nothing changes
    EXPECT_EQ(folder.PageCounter(), 5);
}

TEST_F(WorkFolderTest, RestartWithSevenPagesContinuesAtEight)
{
    QDir().mkpath(Folder());
    WorkFolder folder(Folder());
    for (int n = 1; n <= 7; ++n)
        Touch(folder.PagePath(n));
    folder.SetPageCounter(ListPages(folder.Path()).pageCounter);
    // NextPage would reach 00008 by skipping taken names anyway; only this check shows that the
    // counter itself was restored.
    EXPECT_EQ(folder.PageCounter(), 7);
    EXPECT_EQ(QFileInfo(folder.NextPage().path).fileName(), QStringLiteral("00008.bmp"));
}

} // namespace
