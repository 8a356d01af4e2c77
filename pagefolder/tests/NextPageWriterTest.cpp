// SPDX-License-Identifier: GPL-3.0-or-later
// The next page's write when another writer takes the chosen number first: the race is staged
// through the never-replace write's publish step, where another program's file would turn up.
#include "pagefolder/NextPageWriter.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

#include "fileio/NewFilePublish.h"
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
        QImage picture(6, 7, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        m_source = m_scratch.filePath(QStringLiteral("picture.png"));
        ASSERT_TRUE(picture.save(m_source));
    }
    void TearDown() override
    {
        SetNewFilePublishCalls(m_previous);
        g_racesLeft = 0;
    }
    QString Work(const QString& name) const { return m_work.filePath(name); }

    QTemporaryDir m_work;
    QTemporaryDir m_scratch;
    QString m_source;
    NewFilePublishCalls m_previous{};
};

class RacesLost : public NextPageWriterTest, public testing::WithParamInterface<int> {};

TEST_P(RacesLost, ThePageMovesOnPastEveryTakenNumber)
{
    const int races = GetParam();
    g_racesLeft = races;
    WorkFolder folder(m_work.path());
    const NextPageOutcome result = ConvertToNextPage(m_source, 0, folder);
    ASSERT_TRUE(result.outcome.Written()) << result.outcome.message.toStdString();
    const QString expected = Work(QStringLiteral("%1.bmp").arg(races + 1, 5, 10, QLatin1Char('0')));
    EXPECT_EQ(result.pagePath, expected);
    EXPECT_EQ(folder.PageCounter(), races + 1);
    // The other writer's files stay as they were, and nothing else is left behind.
    for (int number = 1; number <= races; ++number)
        EXPECT_EQ(ReadFile(Work(QStringLiteral("%1.bmp").arg(number, 5, 10, QLatin1Char('0')))),
                  "another writer's page");
    EXPECT_EQ(FileNames(m_work.path()).size(), races + 1);
    EXPECT_EQ(g_racesLeft, 0);
}

INSTANTIATE_TEST_SUITE_P(Times, RacesLost, testing::Values(0, 1, 3));

TEST_F(NextPageWriterTest, AFailureOtherThanATakenNameIsNotRetried)
{
    WorkFolder folder(m_work.path());
    const NextPageOutcome result =
        ConvertToNextPage(m_scratch.filePath(QStringLiteral("missing.png")), 0, folder);
    EXPECT_FALSE(result.outcome.Written());
    EXPECT_TRUE(result.pagePath.isEmpty());
    EXPECT_EQ(folder.PageCounter(), 0);
    EXPECT_TRUE(FileNames(m_work.path()).isEmpty());
}

} // namespace
