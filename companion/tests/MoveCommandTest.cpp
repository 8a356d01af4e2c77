// SPDX-License-Identifier: GPL-3.0-or-later
// inkferry-pages move, run as a user would, and the recovery every command makes first.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "pagefolder/PageListing.h"
#include "pagefolder/PageReorder.h"
#include "testsupport/CompanionRunner.h"
#include "testsupport/TestFiles.h"

namespace {

// Fixture for the move tests. SetUp fills the work folder with four pages of one letter each, and
// Order reads those letters back in list order, so a move shows up as a changed string. m_home is
// declared first because m_runner and m_work are initialised from its path.
class MoveCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(m_work));
        char letter = 'A';
        // There is no 00003.bmp, so a page's place and the number in its name differ: place 3 is
        // 00004.bmp, which holds C.
        for (const char* name : {"00001.bmp", "00002.bmp", "00004.bmp", "00005.bmp"})
            ASSERT_TRUE(WriteFile(m_work + u'/' + QString::fromLatin1(name), QByteArray(1, letter++)));
    }

    // The pages' contents in list order ("ABCD").
    std::string Order() const
    {
        std::string order;
        for (const QString& name : ListPages(m_work).names)
            order += ReadFile(m_work + u'/' + name).toStdString();
        return order;
    }

    QTemporaryDir m_home;
    CompanionRunner m_runner{m_home.path()};
    QString m_work = m_home.filePath("work");
};

TEST_F(MoveCommandTest, MovesByPlaceOrByNameAndPrintsTheNewPath)
{
    // Places on the command line count from 1. Taking page 4 to place 1 puts D ahead of A, so ABCD
    // becomes DABC. The file names stay as they were and the contents move between them, which is
    // why the printed path is 00001.bmp.
    const CompanionRun byPlace = m_runner.Run({"move", "--work", m_work, "4", "1"});
    ASSERT_EQ(byPlace.exitCode, 0) << byPlace.Err().toStdString();
    EXPECT_EQ(byPlace.OutLines(), QStringList{m_work + "/00001.bmp"});
    EXPECT_EQ(Order(), "DABC");

    // This starts from the DABC left by the first move: D, now in 00001.bmp, goes to the place of
    // 00005.bmp and the order is ABCD again.
    const CompanionRun byName = m_runner.Run({"move", "--work", m_work, "00001.bmp", "00005.bmp"});
    ASSERT_EQ(byName.exitCode, 0) << byName.Err().toStdString();
    EXPECT_EQ(byName.OutLines(), QStringList{m_work + "/00005.bmp"});
    EXPECT_EQ(Order(), "ABCD");
    EXPECT_EQ(FileNames(m_work), (QStringList{"00001.bmp", "00002.bmp", "00004.bmp", "00005.bmp"}));
}

// One refused call: places holds the arguments after --work, and says is a piece of text that
// stderr must contain. A wrong number of arguments exits with 2, a place or name that is no page
// with 1.
struct RefusalCase {
    const char* label;
    QStringList places;
    int exitCode;
    const char* says;
};

void PrintTo(const RefusalCase& c, std::ostream* out)
{
    *out << c.label;
}

class MoveRefusals : public MoveCommandTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(MoveRefusals, NamesWhatIsWrongAndMovesNothing)
{
    QStringList arguments{"move", "--work", m_work};
    arguments << GetParam().places;
    const CompanionRun run = m_runner.Run(arguments);
    EXPECT_EQ(run.exitCode, GetParam().exitCode);
    EXPECT_TRUE(run.Err().contains(QString::fromUtf8(GetParam().says))) << run.Err().toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(Order(), "ABCD");
}

INSTANTIATE_TEST_SUITE_P(
    Places, MoveRefusals,
    ::testing::Values(RefusalCase{"one place", {"1"}, 2, "FROM and TO are needed"},
                      RefusalCase{"three places", {"1", "2", "3"}, 2, "unexpected argument '3'"},
                      RefusalCase{"past the last", {"1", "5"}, 1, "5 is no page"},
                      RefusalCase{"zero", {"0", "2"}, 1, "0 is no page"},
                      RefusalCase{"a name not there", {"00003.bmp", "1"}, 1, "00003.bmp is no page"},
                      RefusalCase{"a word", {"first", "2"}, 1, "first is no page"}));

// A move cut off in the middle is finished by the next command that looks at the folder.
TEST_F(MoveCommandTest, ListFinishesAMoveThatWasCutOff)
{
    // MovePage counts from 0, unlike the command line. The callback returns false once done
    // reaches 2, which stops the move partway with its journal still in the folder.
    MovePage(m_work, 0, 3, [](int done) { return done < 2; });
    ASSERT_TRUE(QFileInfo::exists(m_work + u'/' + ReorderJournalName()));

    const CompanionRun listed = m_runner.Run({"list", "--work", m_work});

    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_EQ(listed.OutLines(), (QStringList{"00001.bmp", "00002.bmp", "00004.bmp", "00005.bmp"}));
    EXPECT_TRUE(listed.Err().contains("interrupted page move")) << listed.Err().toStdString();
    // The finished move has taken A from the first place to the last, so ABCD reads BCDA.
    EXPECT_EQ(Order(), "BCDA");
    EXPECT_FALSE(QFileInfo::exists(m_work + u'/' + ReorderJournalName()));
}

} // namespace
