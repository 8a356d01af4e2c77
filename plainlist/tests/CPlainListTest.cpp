// SPDX-License-Identifier: GPL-3.0-or-later
#include "plainlist/CPlainList.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Distinct addresses to store as values; the list never dereferences them.
char g_slots[64];
// The argument must lie in 0 to 63. The same number gives the same address, so tests can store
// duplicates on purpose.
void* V(int i)
{
    return &g_slots[i];
}

// Opens the list's fields to the tests and checks its invariants.
class InspectedList : public CPlainList {
public:
    using CPlainList::Count;
    using CPlainList::Cursor;
    using CPlainList::CursorIndex;
    using CPlainList::Head;
    using CPlainList::NextSerial;
    using CPlainList::Tail;

    // Built through Add, so the cursor ends on the last item: {0, 1, 2} gives Count 3, serials 0
    // to 2 and cursor index 2.
    explicit InspectedList(std::initializer_list<int> values = {})
    {
        Initialize();
        for (int v : values)
            Add(V(v));
    }

    // Values from Head to Tail, checking the links both ways and the cursor on the way.
    std::vector<void*> Values() const
    {
        std::vector<void*> values;
        const CPlainItem* previous = nullptr;
        bool cursorSeen = false;
        for (const CPlainItem* item = Head; item; item = item->GetNext()) {
            EXPECT_EQ(item->GetPrev(), previous);
            if (item == Cursor) {
                // The number of values collected so far is the position of the current item, so
                // the cached index must equal it.
                EXPECT_EQ(CursorIndex, std::int32_t(values.size()));
                cursorSeen = true;
            }
            values.push_back(item->GetValue());
            previous = item;
        }
        // After the loop this is the last item reached, or null for an empty list, and Tail must
        // match in both cases.
        EXPECT_EQ(Tail, previous);
        EXPECT_EQ(Count, std::int32_t(values.size()));
        EXPECT_EQ(Cursor == nullptr, CursorIndex == -1);
        // A cursor that was not met on the way points at an item no longer in the chain. Only
        // addresses are compared, so such a pointer is not followed here.
        EXPECT_EQ(Cursor != nullptr, cursorSeen);
        // An insertion raises both by one and a removal lowers only Count, so the serial counter
        // cannot fall behind.
        EXPECT_GE(NextSerial, Count);
        return values;
    }

    std::vector<std::int32_t> Serials() const
    {
        std::vector<std::int32_t> serials;
        for (const CPlainItem* item = Head; item; item = item->GetNext())
            serials.push_back(item->GetSerial());
        return serials;
    }
};

std::vector<void*> Vs(std::initializer_list<int> values)
{
    std::vector<void*> out;
    for (int v : values)
        out.push_back(V(v));
    return out;
}

std::string MessageOf(const CListError& error)
{
    return std::string(error.Message);
}

// Returns a marker that equals neither error text when the call comes back normally, so a missing
// throw fails the comparison. Exceptions of other types pass through to GoogleTest.
template <typename Call> std::string ThrownText(Call call)
{
    try {
        call();
    } catch (const CListError& error) {
        return MessageOf(error);
    }
    return "(nothing thrown)";
}

const std::string kOutOfRange = kListErrorIndexOutOfRange;
const std::string kNoItem = kListErrorNoSuchItem;

TEST(CListError, TextsAreTheJapaneseSentencesInCodePage932)
{
    QStringDecoder decoder("Shift_JIS");
    if (!decoder.isValid())
        GTEST_SKIP() << "this Qt has no Shift_JIS decoder";
    EXPECT_EQ(decoder.decode(QByteArray(kListErrorIndexOutOfRange)).operator QString(),
              QString::fromUtf8("Indexが値の範囲を越えています。"));
    // A decoder keeps state between calls, so the second text gets its own.
    QStringDecoder second("Shift_JIS");
    EXPECT_EQ(second.decode(QByteArray(kListErrorNoSuchItem)).operator QString(),
              QString::fromUtf8("指定アイテムは存在しません。"));
    // Five single-byte letters and 13 double-byte characters make 5 + 26 = 31 bytes; the other
    // text has 14 double-byte characters, 28 bytes.
    EXPECT_EQ(std::strlen(kListErrorIndexOutOfRange), 31u);
    EXPECT_EQ(std::strlen(kListErrorNoSuchItem), 28u);
}

TEST(CListError, KeepsAtMost255BytesAndAlwaysEndsInNul)
{
    const std::string longText(300, 'x');
    const CListError cut(longText.c_str());
    EXPECT_EQ(MessageOf(cut), std::string(255, 'x'));
    EXPECT_EQ(cut.Message[255], '\0');

    const CListError shortOne("ab");
    EXPECT_EQ(MessageOf(shortOne), "ab");
    // Starts right after "ab" and checks the whole rest of the buffer, not just the terminator.
    for (std::size_t i = 2; i < sizeof shortOne.Message; ++i)
        ASSERT_EQ(shortOne.Message[i], '\0') << "byte " << i;
}

TEST(CPlainItem, DestroyingUnlinksAndDeleteAllClearsEachSide)
{
    // The chain grows outward from the middle item and ends up holding the values 0, 1, 2, 3, 4 in
    // order.
    auto* middle = new CPlainItem;
    middle->Init(V(2), 2);
    CPlainItem* after = middle->InsertAfter(V(3), 3);
    CPlainItem* last = after->InsertAfter(V(4), 4);
    CPlainItem* before = middle->InsertBefore(V(1), 1);
    CPlainItem* first = before->InsertBefore(V(0), 0);
    EXPECT_EQ(first->GetNext(), before);
    EXPECT_EQ(middle->GetPrev(), before);

    delete after; // unlinks between middle and last
    EXPECT_EQ(middle->GetNext(), last);
    EXPECT_EQ(last->GetPrev(), middle);

    EXPECT_EQ(middle->SetValue(V(9)), V(2));
    EXPECT_EQ(middle->GetValue(), V(9));
    EXPECT_EQ(middle->SetSerial(7), 2);
    EXPECT_EQ(middle->GetSerial(), 7);

    middle->DeleteAllAfter();
    EXPECT_EQ(middle->GetNext(), nullptr);
    middle->DeleteAllBefore();
    EXPECT_EQ(middle->GetPrev(), nullptr);
    // No list owns these items. The two bulk deletes freed the neighbours, so only the middle one
    // is left to delete.
    delete middle;
}

TEST(CPlainList, NewListIsEmptyAndRejectsEverything)
{
    InspectedList list;
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetCurrentIndex(), -1);
    EXPECT_EQ(list.Find(V(0)), -1);
    // Null is a legal value to search for, but an empty list returns before it compares anything.
    EXPECT_EQ(list.Find(nullptr), -1);
    list.RemoveAt(0);
    list.RemoveAll();
    EXPECT_EQ(list.InsertAt(0, V(0)), -1);
    EXPECT_EQ(list.SetAt(0, V(0)), 0);
    EXPECT_EQ(ThrownText([&] { list.GetAt(0); }), kOutOfRange);
    EXPECT_EQ(ThrownText([&] { list.GetSerialAt(0); }), kOutOfRange);
    EXPECT_EQ(ThrownText([&] { list.SetSerialAt(0, 1); }), kOutOfRange);
    EXPECT_TRUE(list.Values().empty());
    EXPECT_EQ(list.Head, nullptr);
    // The refused insertion used up no serial.
    EXPECT_EQ(list.NextSerial, 0);
}

TEST(CPlainList, AddHandsOutIndicesAndSerials)
{
    InspectedList list;
    EXPECT_EQ(list.Add(V(0)), 0);
    EXPECT_EQ(list.GetCurrentIndex(), 0);
    EXPECT_EQ(list.Add(V(1)), 1);
    EXPECT_EQ(list.GetCurrentIndex(), 1);
    EXPECT_EQ(list.Serials(), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(list.GetAt(0), V(0));
    EXPECT_EQ(list.GetAt(1), V(1));
}

TEST(CPlainList, SerialsAreNotReusedAfterRemoval)
{
    InspectedList list{0, 1, 2}; // a, b, c
    list.RemoveAt(1);
    // The new item takes index 2, which the removal made free, but serial 3: serial 1 went with
    // the removed item.
    EXPECT_EQ(list.Add(V(3)), 2); // d
    EXPECT_EQ(list.GetCurrentIndex(), 2);
    EXPECT_EQ(list.Cursor->GetValue(), V(3));
    EXPECT_EQ(list.Values(), Vs({0, 2, 3}));
    EXPECT_EQ(list.Serials(), (std::vector<std::int32_t>{0, 2, 3}));
    EXPECT_EQ(list.GetCount(), 3);
}

TEST(CPlainList, InsertAtNeedsAnItemAtTheIndex)
{
    InspectedList list{0, 1, 2};
    CPlainItem* tail = list.Tail;
    const std::int32_t cursor = list.GetCurrentIndex();
    // Index 3 equals Count. The cursor stands on the tail at 2, so the lookup follows its Next and
    // gets null; INT_MAX below gets there by walking off the end.
    EXPECT_EQ(list.InsertAt(3, V(9)), -1);
    EXPECT_EQ(list.InsertAt(-1, V(9)), -1);
    EXPECT_EQ(list.InsertAt(INT_MAX, V(9)), -1);
    EXPECT_EQ(list.Values(), Vs({0, 1, 2}));
    EXPECT_EQ(list.GetCurrentIndex(), cursor);
    EXPECT_EQ(list.NextSerial, 3);

    EXPECT_EQ(list.InsertAt(0, V(8)), 0);
    EXPECT_EQ(list.Head->GetValue(), V(8));
    EXPECT_EQ(list.Tail, tail);
    EXPECT_EQ(list.GetCurrentIndex(), 0);

    EXPECT_EQ(list.InsertAt(3, V(7)), 3); // before the old tail, which stays the tail
    EXPECT_EQ(list.Values(), Vs({8, 0, 1, 7, 2}));
    EXPECT_EQ(list.Tail, tail);
    EXPECT_EQ(list.GetCurrentIndex(), 3);
    // Serials tell the order of insertion, not the position: 3 and 4 belong to the two successful
    // inserts, and the three refused ones left no gap.
    EXPECT_EQ(list.Serials(), (std::vector<std::int32_t>{3, 0, 1, 4, 2}));
}

// RemoveAt(k) leaves the cursor on the item now at k-1 (none for k = 0), wherever it was before.
struct RemoveCase {
    // An index in 0 to 6, since the test erases the same position from a vector of seven values.
    int removed;
    int cursorBefore; // -1: no cursor
};

void PrintTo(const RemoveCase& c, std::ostream* out)
{
    *out << "remove " << c.removed << ", cursor " << c.cursorBefore;
}

class RemoveAtTable : public ::testing::TestWithParam<RemoveCase> {};

TEST_P(RemoveAtTable, CursorLandsOnTheLeftNeighbour)
{
    const auto [removed, cursorBefore] = GetParam();
    InspectedList list{0, 1, 2, 3, 4, 5, 6};
    if (cursorBefore >= 0) {
        list.GetAt(cursorBefore);
    } else {
        // Pointer and index are cleared as a pair; Values() below checks that they agree.
        list.Cursor = nullptr; // as after removing the head
        list.CursorIndex = -1;
    }
    std::vector<void*> expected = list.Values();
    expected.erase(expected.begin() + removed);

    list.RemoveAt(removed);
    EXPECT_EQ(list.GetCurrentIndex(), removed - 1);
    EXPECT_EQ(list.Values(), expected);
    // Reading upward through GetAt goes by way of the cursor and its neighbours, so a wrong cached
    // index would show up here as a wrong value.
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(list.GetAt(std::int32_t(i)), expected[i]) << "index " << i;
}

// The cases remove the head, the tail and inner items with the cursor to the left, on the item, to
// the right or absent. With {3, 4} the cursor goes from 4 to 2, and the values 4, 5, 6 move down
// to the indices 3, 4, 5.
INSTANTIATE_TEST_SUITE_P(Positions, RemoveAtTable,
                         ::testing::Values(RemoveCase{0, 3}, RemoveCase{0, -1}, RemoveCase{1, 6},
                                           RemoveCase{3, 0}, RemoveCase{3, 3}, RemoveCase{3, 4},
                                           RemoveCase{4, 1}, RemoveCase{5, 5}, RemoveCase{6, 2},
                                           RemoveCase{6, 6}, RemoveCase{6, -1}));

TEST(CPlainList, RemoveAtOutsideTheListDoesNothing)
{
    InspectedList list{0, 1, 2};
    list.GetAt(1);
    for (int index : {-1, 3, 4, INT_MIN, INT_MAX})
        list.RemoveAt(index);
    EXPECT_EQ(list.Values(), Vs({0, 1, 2}));
    EXPECT_EQ(list.GetCurrentIndex(), 1);
}

TEST(CPlainList, RemovingTheLastItemKeepsNextSerialUntilRemoveAllOfItems)
{
    InspectedList list{0};
    list.RemoveAt(0);
    EXPECT_EQ(list.Head, nullptr);
    EXPECT_EQ(list.Tail, nullptr);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetCurrentIndex(), -1);
    // The one Add used serial 0; taking the item out again does not give it back.
    EXPECT_EQ(list.NextSerial, 1);
    list.RemoveAll(); // nothing to remove: nothing changes
    EXPECT_EQ(list.NextSerial, 1);

    list.Add(V(1));
    list.Add(V(2));
    EXPECT_EQ(list.Serials(), (std::vector<std::int32_t>{1, 2}));
    list.RemoveAll();
    EXPECT_TRUE(list.Values().empty());
    EXPECT_EQ(list.GetCurrentIndex(), -1);
    EXPECT_EQ(list.NextSerial, 0);
    list.Add(V(3));
    EXPECT_EQ(list.Serials(), (std::vector<std::int32_t>{0}));
}

class BadIndexTable : public ::testing::TestWithParam<int> {};

TEST_P(BadIndexTable, ReadsThrowWritesReport)
{
    InspectedList list{0, 1, 2};
    // Puts the cursor at 1, away from where Add left it, so the last check can tell that none of
    // the failed calls moved it.
    list.GetAt(1);
    const int index = GetParam();
    EXPECT_EQ(ThrownText([&] { list.GetAt(index); }), kOutOfRange);
    EXPECT_EQ(ThrownText([&] { list.GetSerialAt(index); }), kOutOfRange);
    EXPECT_EQ(ThrownText([&] { list.SetSerialAt(index, 5); }), kOutOfRange);
    EXPECT_EQ(list.SetAt(index, V(9)), 0);
    EXPECT_EQ(list.Values(), Vs({0, 1, 2}));
    EXPECT_EQ(list.Serials(), (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(list.GetCurrentIndex(), 1);
}

INSTANTIATE_TEST_SUITE_P(Indices, BadIndexTable, ::testing::Values(-1, 3, 4, INT_MIN, INT_MAX));

TEST(CPlainList, AnIndexInRangeWithoutItemThrowsTheSecondText)
{
    InspectedList list{0, 1, 2};
    list.Count = 10; // claims more items than the chain holds
    // Index 6 passes the range check against 10, matches no shortcut at the ends or around the
    // cursor at 2, and the walk runs off the three items. That is the way to the second error
    // text.
    EXPECT_EQ(ThrownText([&] { list.GetAt(6); }), kNoItem);
    EXPECT_EQ(ThrownText([&] { list.GetSerialAt(6); }), kNoItem);
    EXPECT_EQ(ThrownText([&] { list.SetSerialAt(6, 1); }), kNoItem);
    EXPECT_EQ(list.SetAt(6, V(9)), 0);
    // The true count must be back before Values(), which compares it with the length of the chain.
    list.Count = 3;
    EXPECT_EQ(list.Values(), Vs({0, 1, 2}));
}

TEST(CPlainList, SerialAndValueAccessAndTheCursor)
{
    InspectedList list{0, 1, 2, 3, 4};
    list.GetAt(1);
    // The old serial 3 comes from the fourth Add. Of the calls here only GetAt and GetSerialAt
    // move the cursor, so it stays at 1 until GetSerialAt takes it to 3.
    EXPECT_EQ(list.SetSerialAt(3, 40), 3);
    EXPECT_EQ(list.GetCurrentIndex(), 1);
    EXPECT_EQ(list.SetSerialAt(3, 41), 40);
    EXPECT_EQ(list.SetAt(2, V(9)), 1);
    EXPECT_EQ(list.GetCurrentIndex(), 1);
    EXPECT_EQ(list.GetSerialAt(3), 41);
    EXPECT_EQ(list.GetCurrentIndex(), 3);
    EXPECT_EQ(list.Values(), Vs({0, 1, 9, 3, 4}));
}

// Find's probes in their order: with a value held twice, the first probe that matches decides.
struct FindCase {
    // Becomes part of the test name through the lambda below, so it must be unique and consist of
    // letters, digits or underscores.
    const char* label;
    std::vector<int> values;
    int cursorAt; // GetAt before the search; -1: leave the cursor where Add left it
    int sought;
    int expected;
};

void PrintTo(const FindCase& c, std::ostream* out)
{
    *out << c.label;
}

class FindTable : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindTable, FirstMatchingProbeDecides)
{
    const FindCase& c = GetParam();
    InspectedList list;
    for (int v : c.values)
        list.Add(V(v));
    if (c.cursorAt >= 0)
        list.GetAt(c.cursorAt);
    // Remembered to show that a search leaves the cursor alone, whether it finds something or not.
    const std::int32_t cursor = list.GetCurrentIndex();
    EXPECT_EQ(list.Find(V(c.sought)), c.expected);
    EXPECT_EQ(list.GetCurrentIndex(), cursor);
}

// With cursorAt -1 the cursor is on the tail, so the cursor probes stay out of play.
// TailBeforeInner gives 4 although index 2 also holds the value, as the tail is probed before the
// walk. CursorPrevBeforeWalk gives 3, the item left of the cursor at 4, where a walk would stop at
// 2. CursorAtHeadWalks has the same values but skips the cursor probes and does give 2.
INSTANTIATE_TEST_SUITE_P(
    Probes, FindTable,
    ::testing::Values(FindCase{"OneItemMissing", {0}, -1, 5, -1}, FindCase{"OneItemHead", {0}, -1, 0, 0},
                      FindCase{"TwoItemsSecond", {0, 1}, -1, 1, 1},
                      FindCase{"HeadBeforeTail", {7, 1, 2, 7}, -1, 7, 0},
                      FindCase{"SecondBeforeTail", {0, 7, 2, 7}, -1, 7, 1},
                      FindCase{"TailBeforeInner", {0, 1, 7, 3, 7}, -1, 7, 4},
                      FindCase{"BeforeTailBeforeInner", {0, 1, 7, 3, 7, 5}, -1, 7, 4},
                      FindCase{"CursorPrevBeforeWalk", {0, 1, 7, 7, 4, 5, 6, 8}, 4, 7, 3},
                      FindCase{"CursorNextBeforeWalk", {0, 1, 7, 3, 4, 7, 6, 8}, 4, 7, 5},
                      FindCase{"CursorAtHeadWalks", {0, 1, 7, 7, 4, 5, 6, 8}, 0, 7, 2},
                      FindCase{"WalkFindsInner", {0, 1, 2, 3, 4, 5, 6}, 1, 3, 3},
                      FindCase{"Missing", {0, 1, 2, 3, 4, 5, 6}, 3, 9, -1}),
    [](const auto& info) { return std::string(info.param.label); });

// A long random run of changes against a plain vector: catches a stale cursor or a broken link
// that the fixed cases above miss.
TEST(CPlainList, RandomRunMatchesAVector)
{
    // The fixed seed makes a failure repeatable with the same standard library; the distribution
    // below may map the same numbers differently in another.
    std::mt19937 random(20261222);
    InspectedList list;
    std::vector<void*> model;
    for (int step = 0; step < 4000; ++step) {
        const int size = int(model.size());
        // Reaches one below and two past the last valid index, so refused calls are mixed in. An
        // empty list gets -1, 0 or 1.
        std::uniform_int_distribution<int> anyIndex(-1, size + 1);
        const int index = anyIndex(random);
        // The modulus is the size of g_slots. Values repeat often in a long run, so positions
        // matter rather than distinct contents.
        void* value = V(int(random() % 64));
        switch (random() % 5) {
        case 0:
            EXPECT_EQ(list.Add(value), size);
            model.push_back(value);
            break;
        case 1:
            if (index >= 0 && index < size) {
                EXPECT_EQ(list.InsertAt(index, value), index);
                model.insert(model.begin() + index, value);
            } else {
                EXPECT_EQ(list.InsertAt(index, value), -1);
            }
            break;
        case 2:
            list.RemoveAt(index);
            if (index >= 0 && index < size) {
                model.erase(model.begin() + index);
                // For index 0 this expects -1, the state without a cursor.
                EXPECT_EQ(list.GetCurrentIndex(), index - 1);
            }
            break;
        case 3:
            if (index >= 0 && index < size)
                EXPECT_EQ(list.GetAt(index), model[std::size_t(index)]);
            else
                EXPECT_EQ(ThrownText([&] { list.GetAt(index); }), kOutOfRange);
            break;
        case 4:
            EXPECT_EQ(list.SetAt(index, value), index >= 0 && index < size ? 1 : 0);
            if (index >= 0 && index < size)
                model[std::size_t(index)] = value;
            break;
        }
        // Values() also checks links, ends, count and cursor, so every step tests the whole
        // structure. The ASSERT stops at the first difference, before later steps can bury its
        // cause.
        ASSERT_EQ(list.Values(), model) << "step " << step;
    }
}

} // namespace
