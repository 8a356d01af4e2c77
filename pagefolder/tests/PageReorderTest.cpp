// SPDX-License-Identifier: GPL-3.0-or-later
#include "pagefolder/PageReorder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fileio/UniqueFd.h"
#include "pagefolder/PageListing.h"
#include "testsupport/TestFiles.h"

namespace {

// A work folder whose pages hold their letters ("A", "B", ...) in list order.
class ReorderFolder {
public:
    explicit ReorderFolder(const std::vector<const char*>& names)
    {
        char letter = 'A';
        for (const char* name : names)
            EXPECT_TRUE(WriteFile(m_dir.filePath(QString::fromUtf8(name)), QByteArray(1, letter++)));
    }
    QString Path() const { return m_dir.path(); }

    // The pages' contents in list order, as one string ("BCAD").
    std::string Order() const
    {
        std::string order;
        for (const QString& name : ListPages(Path()).names)
            order += ReadFile(m_dir.filePath(name)).toStdString();
        return order;
    }
    QStringList Names() const { return ListPages(Path()).names; }
    bool HasJournal() const { return QFileInfo::exists(m_dir.filePath(ReorderJournalName())); }

private:
    QTemporaryDir m_dir;
};

struct MoveCase {
    const char* label;
    std::vector<const char*> names;
    int from;
    int to;
    const char* order; // after the move
};

void PrintTo(const MoveCase& c, std::ostream* out)
{
    *out << c.label;
}

const std::vector<const char*> kFive = {"00001.bmp", "00002.bmp", "00003.bmp", "00004.bmp", "00005.bmp"};
// Gaps and a name of another form stay as they are; only the contents move.
const std::vector<const char*> kGappy = {"00001.bmp", "00002.bmp", "00007.bmp", "00010.bmp", "cover.BMP"};

const MoveCase kMoves[] = {
    {"first to last", kFive, 0, 4, "BCDEA"},
    {"last to first", kFive, 4, 0, "EABCD"},
    {"one down", kFive, 1, 2, "ACBDE"},
    {"one up", kFive, 3, 2, "ABDCE"},
    {"middle forward over gaps", kGappy, 1, 3, "ACDBE"},
    {"a name of another form back to first", kGappy, 4, 0, "EABCD"},
};

class MoveTable : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveTable, ContentsFollowTheNewOrderUnderTheSameNames)
{
    const MoveCase& c = GetParam();
    ReorderFolder folder(c.names);
    const QStringList names = folder.Names();

    const ReorderOutcome outcome = MovePage(folder.Path(), c.from, c.to);

    ASSERT_EQ(outcome.result, ReorderResult::Moved) << outcome.error.toStdString();
    EXPECT_EQ(outcome.movedTo, names[c.to]);
    EXPECT_EQ(folder.Order(), c.order);
    EXPECT_EQ(folder.Names(), names);
    EXPECT_EQ(FileNames(folder.Path()).size(), names.size()) << "no spare page or journal left";
}

INSTANTIATE_TEST_SUITE_P(Moves, MoveTable, ::testing::ValuesIn(kMoves));

// The renames a move of c takes: to the spare, one for each name between, and back.
int RenameCount(const MoveCase& c)
{
    return std::abs(c.to - c.from) + 2;
}

// A crash after every number of renames: each page sits under exactly one page name, and the next
// recovery ends with the whole move done (or, before any rename, with nothing moved).
TEST_P(MoveTable, ACrashBetweenAnyTwoRenamesLosesNoPageAndRecoveryFinishesIt)
{
    const MoveCase& c = GetParam();
    for (int crashAfter = 0; crashAfter <= RenameCount(c); ++crashAfter) {
        SCOPED_TRACE(crashAfter);
        ReorderFolder folder(c.names);
        const std::string before = folder.Order();

        const ReorderOutcome crashed =
            MovePage(folder.Path(), c.from, c.to, [crashAfter](int done) { return done < crashAfter; });
        if (crashAfter == RenameCount(c)) {
            EXPECT_EQ(crashed.result, ReorderResult::Moved);
            EXPECT_FALSE(folder.HasJournal());
            continue;
        }
        EXPECT_EQ(crashed.result, ReorderResult::Failed);
        EXPECT_TRUE(folder.HasJournal());
        std::string pages = folder.Order();
        std::sort(pages.begin(), pages.end());
        std::string sortedBefore = before;
        std::sort(sortedBefore.begin(), sortedBefore.end());
        EXPECT_EQ(pages, sortedBefore) << "every page once, under a page name";

        const RecoveryOutcome recovery = RecoverPageReorder(folder.Path());

        EXPECT_EQ(recovery.result, crashAfter == 0 ? RecoveryResult::Dropped : RecoveryResult::Finished)
            << recovery.error.toStdString();
        EXPECT_EQ(folder.Order(), crashAfter == 0 ? before : std::string(c.order));
        EXPECT_FALSE(folder.HasJournal());
        EXPECT_EQ(FileNames(folder.Path()).size(), c.names.size());
    }
}

// The process itself dies between two renames; the next move first finishes the old one.
TEST(PageReorder, AKilledMoveIsFinishedByTheNextMove)
{
    ReorderFolder folder(kFive);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        MovePage(folder.Path(), 0, 4, [](int done) {
            if (done == 3)
                _exit(0);
            return true;
        });
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(folder.HasJournal());

    const ReorderOutcome next = MovePage(folder.Path(), 0, 1);

    ASSERT_EQ(next.result, ReorderResult::Moved) << next.error.toStdString();
    EXPECT_EQ(folder.Order(), "CBDEA"); // BCDEA, then its first page one down
    EXPECT_FALSE(folder.HasJournal());
}

TEST(PageReorder, AJournalThatNoLongerFitsTheFolderIsDroppedAndNothingIsRenamed)
{
    ReorderFolder folder(kFive);
    MovePage(folder.Path(), 0, 4, [](int done) { return done < 2; });
    // The user deletes a page before the next start: two names are missing now.
    ASSERT_TRUE(QFile::remove(folder.Path() + QStringLiteral("/00005.bmp")));
    const QMap<QString, QByteArray> before = FolderContents(folder.Path());

    const RecoveryOutcome recovery = RecoverPageReorder(folder.Path());

    EXPECT_EQ(recovery.result, RecoveryResult::Dropped);
    EXPECT_FALSE(recovery.error.isEmpty());
    QMap<QString, QByteArray> after = FolderContents(folder.Path());
    QMap<QString, QByteArray> expected = before;
    expected.remove(ReorderJournalName());
    EXPECT_EQ(after, expected);
}

// A journal is outside input when read back: one naming paths outside the folder moves nothing.
TEST(PageReorder, AJournalNamingPathsOutsideTheFolderIsDropped)
{
    QTemporaryDir outside;
    ASSERT_TRUE(WriteFile(outside.filePath(QStringLiteral("victim.bmp")), "V"));
    ReorderFolder folder({"00001.bmp", "00002.bmp"});
    for (const QByteArray& journal :
         {QByteArray(R"({"version":1,"spare":"00003.bmp","chain":["00001.bmp","../victim.bmp"],)"
                     R"("device":"1","inode":"1"})"),
          QByteArray("not a journal"), QByteArray()}) {
        ASSERT_TRUE(WriteFile(folder.Path() + QLatin1Char('/') + ReorderJournalName(), journal));

        EXPECT_EQ(RecoverPageReorder(folder.Path()).result, RecoveryResult::Dropped);
        EXPECT_FALSE(folder.HasJournal());
        EXPECT_EQ(folder.Order(), "AB");
        EXPECT_EQ(ReadFile(outside.filePath(QStringLiteral("victim.bmp"))), "V");
    }
}

TEST(PageReorder, PlacesOutsideTheListAndNoMoveAreToldApart)
{
    ReorderFolder folder({"00001.bmp", "00002.bmp"});
    EXPECT_EQ(MovePage(folder.Path(), 0, 2).result, ReorderResult::NoSuchPlace);
    EXPECT_EQ(MovePage(folder.Path(), -1, 0).result, ReorderResult::NoSuchPlace);
    EXPECT_EQ(MovePage(folder.Path(), 1, 1).result, ReorderResult::Unchanged);
    EXPECT_EQ(MovePage(QString(), 0, 1).result, ReorderResult::NoSuchPlace);
    EXPECT_EQ(folder.Order(), "AB");
    EXPECT_EQ(RecoverPageReorder(folder.Path()).result, RecoveryResult::NothingToDo);
}

TEST(PageReorder, AnotherReorderOfTheFolderMakesItBusy)
{
    ReorderFolder folder({"00001.bmp", "00002.bmp"});
    // Another process's lock: flock locks belong to the open file, so a second open conflicts.
    const UniqueFd other(::open(QFile::encodeName(folder.Path()).constData(), O_RDONLY | O_DIRECTORY));
    ASSERT_EQ(::flock(other.Get(), LOCK_EX), 0);

    const ReorderOutcome outcome = MovePage(folder.Path(), 0, 1);

    EXPECT_EQ(outcome.result, ReorderResult::Busy);
    EXPECT_EQ(folder.Order(), "AB");
}

// A file that takes the spare number first is left alone; the move goes through another one.
TEST(PageReorder, ASpareNumberTakenMeanwhileIsLeftAlone)
{
    ReorderFolder folder({"00001.bmp", "00002.bmp"});
    bool taken = false;
    const ReorderOutcome outcome = MovePage(folder.Path(), 0, 1, [&](int done) {
        if (done == 0 && !taken) {
            taken = true;
            WriteFile(folder.Path() + QStringLiteral("/00003.bmp"), "X");
        }
        return true;
    });

    ASSERT_EQ(outcome.result, ReorderResult::Moved) << outcome.error.toStdString();
    EXPECT_EQ(folder.Order(), "BAX");
    EXPECT_FALSE(folder.HasJournal());
}

} // namespace
