// SPDX-License-Identifier: GPL-3.0-or-later
#include "pagefolder/PageArrangement.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>

#include "pagefolder/PageListing.h"
#include "testsupport/TestFiles.h"

namespace {

// A work folder of count pages 00001.bmp... holding their letters ("A", "B", ...).
class LetterFolder {
public:
    // Page i + 1 holds the letter 'A' + i, so LetterFolder(3) gives 00001.bmp "A", 00002.bmp "B"
    // and 00003.bmp "C". The names are zero-padded, so list order and letter order start out the
    // same. EXPECT_TRUE is used because a fatal ASSERT cannot stand in a constructor.
    explicit LetterFolder(int count)
    {
        for (int i = 0; i < count; ++i)
            EXPECT_TRUE(
                WriteFile(m_dir.filePath(QStringLiteral("%1.bmp").arg(i + 1, 5, 10, QLatin1Char('0'))),
                          QByteArray(1, char('A' + i))));
    }
    QString Path() const { return m_dir.path(); }
    QStringList Names() const { return ListPages(Path()).names; }
    // Reads through ListPages, so the string shows both where each picture ended up and that it
    // sits under a name the listing accepts. A page left under a name that is not listed would be
    // missing from the string.
    std::string Order() const
    {
        std::string order;
        for (const QString& name : Names())
            order += ReadFile(m_dir.filePath(name)).toStdString();
        return order;
    }

private:
    QTemporaryDir m_dir;
};

// The letters of an order on "ABCDEF...", as the folder should show it.
std::string Letters(const QList<int>& order)
{
    std::string letters;
    // Each entry is the old place of the page that comes to stand there: {1, 2, 0} reads "BCA",
    // the first page having gone last.
    for (const int place : order)
        letters += char('A' + place);
    return letters;
}

// The order is worked out while the table is built; the test only turns it into letters and
// compares.
struct OrderCase {
    const char* label;
    QList<int> order;
    const char* expected;
};

TEST(PageOrders, UpDownAndDropTable)
{
    // Drop places count in the list as it was before the drop. Dropping {1, 4} of six before 3
    // takes out B and E, leaves ACDF and puts both before D: ACBEDF. If the page at the drop place
    // is itself selected, the block lands after the unselected pages that stood before it: {1, 3}
    // before 3 gives ACBDE. Moving {0, 2, 4} up keeps A at the top, while C passes B and E passes
    // D.
    const OrderCase cases[] = {
        {"one up", OrderMovingUp(5, {2}), "ACBDE"},
        {"first up stays", OrderMovingUp(5, {0}), "ABCDE"},
        {"block up", OrderMovingUp(5, {2, 3}), "ACDBE"},
        {"scattered up, the top one stays", OrderMovingUp(5, {0, 2, 4}), "ACBED"},
        {"one down", OrderMovingDown(5, {1}), "ACBDE"},
        {"last down stays", OrderMovingDown(5, {4}), "ABCDE"},
        {"block down", OrderMovingDown(5, {0, 1}), "CABDE"},
        {"drop first at the end", OrderDroppingBefore(5, {0}, 5), "BCDEA"},
        {"drop last first", OrderDroppingBefore(5, {4}, 0), "EABCD"},
        {"drop scattered together", OrderDroppingBefore(6, {1, 4}, 3), "ACBEDF"},
        {"drop onto itself", OrderDroppingBefore(5, {2}, 2), "ABCDE"},
        {"drop before a selected one", OrderDroppingBefore(5, {1, 3}, 3), "ACBDE"},
        {"drop past the end is the end", OrderDroppingBefore(3, {0}, 9), "BCA"},
    };
    for (const OrderCase& c : cases)
        EXPECT_EQ(Letters(c.order), c.expected) << c.label;
    // PlacesAfter tells where the selected pages went: in ACBEDF, B from place 1 is at 2 and E
    // from place 4 is at 3.
    EXPECT_EQ(PlacesAfter(OrderDroppingBefore(6, {1, 4}, 3), {1, 4}), (QList<int>{2, 3}));
}

struct ArrangeCase {
    const char* label;
    int count;
    QList<int> order;
    // The page count less the longest run of pages, not necessarily neighbours, that keep their
    // relative order, since those can stay put. Dropping {0, 3, 6} of seven before 4 gives 1, 2,
    // 0, 3, 6, 4, 5; the pages 1, 2, 3, 4, 5 stay, so two moves do. Reversing five lets only one
    // stay, hence four.
    int moves; // the fewest single moves
};

TEST(ArrangePages, ContentsTakeTheNewOrderInTheFewestMoves)
{
    const ArrangeCase cases[] = {
        {"first to last", 5, OrderDroppingBefore(5, {0}, 5), 1},
        {"block of three down one", 6, OrderMovingDown(6, {1, 2, 3}), 1},
        {"block of three up one", 6, OrderMovingUp(6, {2, 3, 4}), 1},
        {"scattered dropped together", 7, OrderDroppingBefore(7, {0, 3, 6}, 4), 2},
        {"reversed", 5, {4, 3, 2, 1, 0}, 4},
    };
    for (const ArrangeCase& c : cases) {
        LetterFolder folder(c.count);
        // The names are taken before the change, both as the list ArrangePages must find in the
        // folder and to show afterwards that only the contents moved.
        const QStringList names = folder.Names();
        const ArrangeOutcome outcome = ArrangePages(folder.Path(), names, c.order);
        EXPECT_EQ(outcome.result, ReorderResult::Moved) << c.label << ": " << outcome.error.toStdString();
        EXPECT_EQ(outcome.movesDone, c.moves) << c.label;
        EXPECT_EQ(folder.Order(), Letters(c.order)) << c.label;
        EXPECT_EQ(folder.Names(), names) << c.label << ": the names stay";
    }
}

TEST(ArrangePages, TheOrderAsItIsMovesNothing)
{
    LetterFolder folder(3);
    const ArrangeOutcome outcome = ArrangePages(folder.Path(), folder.Names(), {0, 1, 2});
    EXPECT_EQ(outcome.result, ReorderResult::Unchanged);
    EXPECT_EQ(folder.Order(), "ABC");
}

TEST(ArrangePages, AnOrderThatIsNoneOfThePagesIsRefused)
{
    LetterFolder folder(3);
    // An order must name each place exactly once: the first is too short, the second repeats place
    // 0, and the third names place 3 where only 0 to 2 exist.
    for (const QList<int>& order : {QList<int>{0, 1}, QList<int>{0, 0, 1}, QList<int>{0, 1, 3}})
        EXPECT_EQ(ArrangePages(folder.Path(), folder.Names(), order).result, ReorderResult::NoSuchPlace);
    EXPECT_EQ(folder.Order(), "ABC");
}

TEST(ArrangePages, AFolderChangedSinceTheListWasMadeIsLeftAlone)
{
    LetterFolder folder(3);
    const QStringList shown = folder.Names();
    // 00000.bmp sorts before the other names, so every place in the shown list is now off by one.
    // Applying the order to the folder as it stands would move the wrong pages.
    ASSERT_TRUE(WriteFile(QDir(folder.Path()).filePath(QStringLiteral("00000.bmp")), "Z"));
    const ArrangeOutcome outcome = ArrangePages(folder.Path(), shown, {2, 0, 1});
    EXPECT_EQ(outcome.result, ReorderResult::Failed);
    EXPECT_FALSE(outcome.error.isEmpty());
    EXPECT_EQ(folder.Order(), "ZABC");
}

// A crash in the second move: the first stays done, the second is finished at the next start,
// and at every point each page is under exactly one page name.
TEST(ArrangePages, ACrashBetweenRenamesOfALaterMoveLosesNoPage)
{
    LetterFolder folder(6);
    const QStringList names = folder.Names();
    // Gives the places 1, 2, 0, 5, 3, 4, or "BCAFDE": the pages 1 to 4 keep their relative order,
    // and 0 and 5 take one move each.
    const QList<int> order = OrderDroppingBefore(6, {0, 5}, 3); // two moves
    int renames = 0;
    int moves = 0;
    // The count passed in starts again with each move, so a call with 0 marks the start of one.
    // Returning false stops the work at that point, here after two renames of the second move, and
    // leaves the folder for recovery to finish.
    const ArrangeOutcome crashed = ArrangePages(folder.Path(), names, order, [&](int renamesDone) {
        if (renamesDone == 0)
            ++moves;
        ++renames;
        return !(moves == 2 && renamesDone == 2);
    });
    EXPECT_EQ(crashed.result, ReorderResult::Failed);
    EXPECT_EQ(crashed.movesDone, 1);
    // The order halfway through is not what matters here, so the letters are sorted: a lost page
    // would shorten the string and a doubled one would repeat its letter.
    std::string letters = folder.Order();
    std::sort(letters.begin(), letters.end());
    EXPECT_EQ(letters, "ABCDEF") << "every page once, under some page name";

    // Recovery finishes the interrupted move, and as this order takes just two moves, the whole
    // order then stands.
    EXPECT_EQ(RecoverPageReorder(folder.Path()).result, RecoveryResult::Finished);
    EXPECT_EQ(folder.Order(), Letters(order));
    EXPECT_EQ(folder.Names(), names);
}

} // namespace
