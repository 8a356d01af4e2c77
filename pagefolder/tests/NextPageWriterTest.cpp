// SPDX-License-Identifier: GPL-3.0-or-later
// The next page's write: never over a file, and on to the next number when another writer takes
// the chosen one first (the race is staged through the never-replace write's publish step, where
// another program's file would turn up), whether the page's bytes are in memory or written ahead.
#include "pagefolder/NextPageWriter.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>

#include "fileio/NewFilePublish.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/TestFiles.h"

namespace {

// How many publishes find their name taken just before they rename, as if another program had
// written a file there in the meantime.
int g_racesLeft = 0;
NewFilePublishCalls g_system{};

int RenameAfterAnotherWriter(const char* from, const char* to)
{
    if (g_racesLeft > 0) {
        --g_racesLeft;
        std::FILE* other = std::fopen(to, "wbx");
        if (other) {
            std::fputs("another writer's page", other);
            std::fclose(other);
        }
    }
    return g_system.renameNoReplace(from, to);
}

class NextPageWriterTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_system = SystemNewFilePublishCalls();
        NewFilePublishCalls racing = g_system;
        racing.renameNoReplace = &RenameAfterAnotherWriter;
        m_previous = SetNewFilePublishCalls(racing);
    }
    void TearDown() override
    {
        SetNewFilePublishCalls(m_previous);
        g_racesLeft = 0;
    }
    QString Work(const QString& name) const { return m_work.filePath(name); }

    QStringList Everything() const
    {
        return QDir(m_work.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    QTemporaryDir m_work;
    NewFilePublishCalls m_previous{};
};

const QByteArray kPage = QByteArray("a page's bytes ").repeated(100);

enum class Held { InMemory, WrittenAhead };

struct RaceCase {
    int races;
    Held held;
};

class RacesLost : public NextPageWriterTest, public testing::WithParamInterface<RaceCase> {};

TEST_P(RacesLost, ThePageMovesOnPastEveryTakenNumber)
{
    const int races = GetParam().races;
    g_racesLeft = races;
    WorkFolder folder(m_work.path());
    PendingPage page;
    if (GetParam().held == Held::InMemory) {
        page.bytes = kPage;
    } else {
        page.file = PreparedNewFile::Prepare(m_work.path(), QStringLiteral("page.bmp"), kPage, &page.reason);
        ASSERT_TRUE(page.file.IsReady()) << page.reason.toStdString();
    }
    const NextPageWrite result = WriteNextPage(folder, page);
    ASSERT_TRUE(result.Written()) << result.error.toStdString();
    EXPECT_TRUE(result.error.isEmpty());
    const QString expected = Work(QStringLiteral("%1.bmp").arg(races + 1, 5, 10, QLatin1Char('0')));
    EXPECT_EQ(result.pagePath, expected);
    EXPECT_EQ(ReadFile(expected), kPage);
    EXPECT_EQ(folder.PageCounter(), races + 1);
    // The other writer's files stay as they were, and nothing else is left behind.
    for (int number = 1; number <= races; ++number)
        EXPECT_EQ(ReadFile(Work(QStringLiteral("%1.bmp").arg(number, 5, 10, QLatin1Char('0')))),
                  "another writer's page");
    EXPECT_EQ(Everything().size(), races + 1);
    EXPECT_EQ(g_racesLeft, 0);
}

INSTANTIATE_TEST_SUITE_P(Times, RacesLost,
                         testing::Values(RaceCase{0, Held::InMemory}, RaceCase{1, Held::InMemory},
                                         RaceCase{3, Held::InMemory}, RaceCase{0, Held::WrittenAhead},
                                         RaceCase{3, Held::WrittenAhead}));

// Producers name pages that do not exist yet; a file that stands under the next number is
// someone else's and must survive, whatever the counter says.
TEST_F(NextPageWriterTest, AFileUnderTheNextNumberIsNeverReplaced)
{
    ASSERT_TRUE(WriteFile(Work(QStringLiteral("00001.bmp")), "someone else's"));
    WorkFolder folder(m_work.path());
    const NextPageWrite result = WriteNextPage(folder, kPage);
    ASSERT_TRUE(result.Written()) << result.error.toStdString();
    EXPECT_EQ(result.pagePath, Work(QStringLiteral("00002.bmp")));
    EXPECT_EQ(ReadFile(Work(QStringLiteral("00001.bmp"))), "someone else's");
    EXPECT_EQ(Everything(), (QStringList{"00001.bmp", "00002.bmp"}));
}

TEST_F(NextPageWriterTest, AFullDiskLeavesNoPageNoTemporaryAndTheCounterAsItWas)
{
    WorkFolder folder(m_work.path(), 4);
    NextPageWrite result;
    {
        FileSizeLimit limit(100); // the page needs 1,500 bytes
        ASSERT_TRUE(limit.Active());
        result = WriteNextPage(folder, kPage);
    }
    EXPECT_FALSE(result.Written());
    EXPECT_TRUE(result.error.contains(Work(QStringLiteral("00005.bmp")))) << result.error.toStdString();
    EXPECT_EQ(folder.PageCounter(), 4);
    EXPECT_TRUE(Everything().isEmpty());
}

TEST_F(NextPageWriterTest, APageThatCouldNotBeWrittenAheadSaysWhyUnderItsName)
{
    WorkFolder folder(m_work.path());
    PendingPage page;
    page.reason = QStringLiteral("No space left on device");
    const NextPageWrite result = WriteNextPage(folder, page);
    EXPECT_FALSE(result.Written());
    EXPECT_EQ(result.error,
              QStringLiteral("Cannot write %1: No space left on device.").arg(Work("00001.bmp")));
    EXPECT_EQ(folder.PageCounter(), 0);
    EXPECT_TRUE(Everything().isEmpty());
}

TEST_F(NextPageWriterTest, NoNumberLeftWritesNothing)
{
    WorkFolder folder(m_work.path(), std::numeric_limits<std::int32_t>::max());
    const NextPageWrite result = WriteNextPage(folder, kPage);
    EXPECT_FALSE(result.Written());
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_TRUE(Everything().isEmpty());
}

} // namespace
