// SPDX-License-Identifier: GPL-3.0-or-later
#include "plainlist/NameSort.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "plainlist/CPlainList.h"

namespace {

// Counts the calls the sort makes on the list.
class CountingList : public CPlainList {
public:
    // Counts the read, then lets the base class do the work, so the sort meets ordinary list
    // behaviour. Order() and Texts() read through here too, so a test has to check reads before it
    // calls either of them.
    void* GetAt(std::int32_t index) override
    {
        ++reads;
        return CPlainList::GetAt(index);
    }
    void RemoveAt(std::int32_t index) override
    {
        ++removals;
        CPlainList::RemoveAt(index);
    }
    // Removals and insertions have counters of their own: a move is one of each, and a test can
    // check that the two agree.
    std::int32_t InsertAt(std::int32_t index, void* value) override
    {
        ++insertions;
        return CPlainList::InsertAt(index, value);
    }
    int reads = 0;
    int removals = 0;
    int insertions = 0;
};

// Strings owned by the test, their addresses in a list, as the callers do it.
class Names {
public:
    // Fills the list in the order of texts, so item i of the list starts out as Original(i).
    explicit Names(const std::vector<QString>& texts)
    {
        m_list.Initialize();
        for (const QString& text : texts) {
            // The list holds bare addresses, so each string gets an allocation of its own:
            // m_strings may grow and move its pointers, but the QString objects stay where they
            // are.
            m_strings.push_back(std::make_unique<QString>(text));
            m_list.Add(m_strings.back().get());
        }
        // Any reads made while filling are dropped, so the counter covers just the sort under
        // test.
        m_list.reads = 0;
    }

    CountingList& List() { return m_list; }
    // The address of input text i, whatever the sort has done since. Addresses tell two equal
    // texts apart, which comparing the strings could not.
    const QString* Original(std::size_t i) const { return m_strings[i].get(); }

    std::vector<const QString*> Order()
    {
        std::vector<const QString*> order;
        order.reserve(size_t(m_list.GetCount()));
        for (std::int32_t i = 0; i < m_list.GetCount(); ++i)
            order.push_back(static_cast<const QString*>(m_list.GetAt(i)));
        return order;
    }
    std::vector<QString> Texts()
    {
        std::vector<QString> texts;
        for (const QString* s : Order())
            texts.push_back(*s);
        return texts;
    }
    // An item taken out and put back comes back with a new serial, so unchanged serials show that
    // nothing was moved, even where the texts would look the same.
    std::vector<std::int32_t> Serials()
    {
        std::vector<std::int32_t> serials;
        serials.reserve(size_t(m_list.GetCount()));
        for (std::int32_t i = 0; i < m_list.GetCount(); ++i)
            serials.push_back(m_list.GetSerialAt(i));
        return serials;
    }

private:
    // Declared before m_list and so destroyed after it: the strings outlive the list that holds
    // their addresses.
    std::vector<std::unique_ptr<QString>> m_strings;
    CountingList m_list;
};

// Given no length, fromUtf16 reads up to the terminating zero, so a text made here cannot contain
// a zero unit.
QString U(const char16_t* text)
{
    return QString::fromUtf16(text);
}

struct SortCase {
    // Becomes part of the test's name, so it must be unique among the cases and keep to characters
    // GoogleTest allows there, such as letters and digits.
    const char* label;
    std::vector<QString> input;
    std::vector<QString> expected;
};

// GoogleTest finds this through the argument's namespace and prints the label for a failing case
// instead of the struct's bytes.
void PrintTo(const SortCase& c, std::ostream* out)
{
    *out << c.label;
}

class NameSortTable : public ::testing::TestWithParam<SortCase> {};

TEST_P(NameSortTable, OrdinalByCodeUnit)
{
    Names names(GetParam().input);
    NameSort(names.List());
    EXPECT_EQ(names.Texts(), GetParam().expected);
}

// The first differing unit decides. In PageNames 100000 comes before 99999 because 1 is below 9,
// although the number is larger; the names padded to five digits do come out in number order.
INSTANTIATE_TEST_SUITE_P(
    Orders, NameSortTable,
    ::testing::Values(SortCase{"Empty", {}, {}}, SortCase{"One", {U(u"x")}, {U(u"x")}},
                      SortCase{"UpperBeforeLower",
                               {U(u"b.png"), U(u"a.png"), U(u"C.png")},
                               {U(u"C.png"), U(u"a.png"), U(u"b.png")}},
                      SortCase{
                          "NoNumericAwareness", {U(u"9.png"), U(u"10.png")}, {U(u"10.png"), U(u"9.png")}},
                      SortCase{"PageNames",
                               {U(u"00010.bmp"), U(u"00002.bmp"), U(u"100000.bmp"), U(u"99999.bmp")},
                               {U(u"00002.bmp"), U(u"00010.bmp"), U(u"100000.bmp"), U(u"99999.bmp")}},
                      SortCase{"PrefixFirst", {U(u"a.png"), U(u"a")}, {U(u"a"), U(u"a.png")}},
                      SortCase{"KanaThenKanjiStay",
                               {U(u"あ.png"), U(u"ア.png"), U(u"亜.png")},
                               {U(u"あ.png"), U(u"ア.png"), U(u"亜.png")}},
                      // Units at 0x8000 and above compare as unsigned numbers.
                      SortCase{"HighUnitsUnsigned",
                               {U(u"\uFF21"), U(u"\u8000"), U(u"\u7FFF"), U(u"A")},
                               {U(u"A"), U(u"\u7FFF"), U(u"\u8000"), U(u"\uFF21")}},
                      // Code units, not code points: the pair of U+10000 (0xD800 0xDC00) sorts before U+FFFF.
                      SortCase{"SurrogatesByUnit",
                               {U(u"\uFFFF"), U(u"\U00010000"), U(u"\uE000")},
                               {U(u"\U00010000"), U(u"\uE000"), U(u"\uFFFF")}}),
    [](const auto& info) { return std::string(info.param.label); });

// With fewer than two items there is nothing to compare, so the sort must return before its first
// GetAt.
TEST(NameSort, ShortListsAreNotTouched)
{
    Names none({});
    NameSort(none.List());
    EXPECT_EQ(none.List().reads, 0);

    Names one({U(u"only")});
    NameSort(one.List());
    EXPECT_EQ(one.List().reads, 0);
    EXPECT_EQ(one.Serials(), (std::vector<std::int32_t>{0}));
}

// A is 65, a is 97 and b is 98, so the inputs come out as 4, then 1 and 3, then 0 and 2. Each
// equal pair keeps its input order, which only the addresses can show.
TEST(NameSort, EqualTextsKeepTheirOrder)
{
    Names names({U(u"b"), U(u"a"), U(u"b"), U(u"a"), U(u"A")});
    NameSort(names.List());
    EXPECT_EQ(names.Order(),
              (std::vector<const QString*>{names.Original(4), names.Original(1), names.Original(3),
                                           names.Original(0), names.Original(2)}));
}

// With 12 names in order, position 0 is compared with 11 later items, position 1 with 10, and so
// on: 66 comparisons. Adding the 11 reads of the settled positions gives 77.
TEST(NameSort, SortedListCostsHalfTheComparisonsAndNoMoves)
{
    const int n = 12;
    std::vector<QString> texts;
    texts.reserve(n);
    for (int i = 0; i < n; ++i)
        texts.push_back(QString::asprintf("%05d.bmp", i + 1));
    Names names(texts);
    NameSort(names.List());
    // One read per position settled, one per comparison.
    EXPECT_EQ(names.List().reads, (n - 1) + n * (n - 1) / 2);
    EXPECT_EQ(names.List().removals, 0);
    EXPECT_EQ(names.Texts(), texts);
    std::vector<std::int32_t> serials(n);
    std::iota(serials.begin(), serials.end(), 0);
    EXPECT_EQ(names.Serials(), serials);
}

// The front item is always greater than the next one not yet pulled, so 00011, 00010 and so on
// down to 00001 are each moved to the front once. Just 00012 is never taken out, and it alone
// keeps a serial below 12.
TEST(NameSort, ReversedListMovesAllButOne)
{
    const int n = 12;
    std::vector<QString> texts;
    for (int i = n; i > 0; --i)
        texts.push_back(QString::asprintf("%05d.bmp", i));
    Names names(texts);
    NameSort(names.List());
    EXPECT_EQ(names.List().removals, n - 1);
    EXPECT_EQ(names.List().insertions, n - 1);
    std::reverse(texts.begin(), texts.end());
    EXPECT_EQ(names.Texts(), texts);
    const std::vector<std::int32_t> serials = names.Serials();
    EXPECT_EQ(std::count_if(serials.begin(), serials.end(), [&](std::int32_t s) { return s < n; }), 1);
}

// Random names over a small alphabet with many repeats, against a stable sort of their UTF-16
// units as unsigned numbers.
TEST(NameSort, AgreesWithAStableSortOfCodeUnits)
{
    // The units lie on both sides of 0x8000, where a signed comparison would turn the order round,
    // and include surrogate halves that can stand alone.
    const char16_t alphabet[] = {u'a', u'B', u'.', 0x7FFF, 0x8000, 0xD800, 0xDC00, 0xFFFF, u'0'};
    // A fixed seed gives the same names on every run, so a failing round can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        std::vector<QString> texts;
        // 0 to 29 names, so empty and single-item lists occur as well as lists on both sides of
        // the switch to the merge sort.
        const int count = int(random() % 30);
        for (int i = 0; i < count; ++i) {
            std::u16string units(random() % 4, u' ');
            for (char16_t& unit : units)
                unit = alphabet[random() % std::size(alphabet)];
            texts.push_back(QString::fromUtf16(units.data(), qsizetype(units.size())));
        }
        Names names(texts);
        std::vector<std::size_t> expected(texts.size());
        std::iota(expected.begin(), expected.end(), 0);
        // Indexes are sorted instead of strings, so the result says which of several equal names
        // belongs at each place.
        std::stable_sort(expected.begin(), expected.end(), [&](std::size_t l, std::size_t r) {
            return std::u16string_view(reinterpret_cast<const char16_t*>(texts[l].utf16()), texts[l].size()) <
                   std::u16string_view(reinterpret_cast<const char16_t*>(texts[r].utf16()), texts[r].size());
        });
        NameSort(names.List());
        const std::vector<const QString*> order = names.Order();
        ASSERT_EQ(order.size(), expected.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            ASSERT_EQ(order[i], names.Original(expected[i])) << "round " << round << " position " << i;
    }
}

// The algorithm as written down, on a plain vector: the reference every list length must match.
std::vector<std::size_t> PullForwardOrder(const std::vector<QString>& texts)
{
    std::vector<std::size_t> order(texts.size());
    std::iota(order.begin(), order.end(), 0);
    if (order.size() < 2)
        return order;
    // Strictly greater: an equal name does not count, so it is never pulled past its twin.
    const auto greater = [&](std::size_t l, std::size_t r) {
        return std::u16string_view(reinterpret_cast<const char16_t*>(texts[l].utf16()), texts[l].size()) >
               std::u16string_view(reinterpret_cast<const char16_t*>(texts[r].utf16()), texts[r].size());
    };
    std::size_t j = 0;
    std::size_t restart = 0;
    // Position j needs at least one item after it to be compared with.
    while (j + 2 <= order.size()) {
        std::size_t k = j + 1;
        while (k < order.size() && !greater(order[j], order[k]))
            ++k;
        if (k == order.size()) {
            restart = j;
            ++j;
        } else {
            // The item pulled forward passes the items from j to k - 1. Those are no smaller than
            // order[j], which is itself greater than the pulled item, so no equal names change
            // places and the result is a stable order.
            const std::size_t t = order[k];
            order.erase(order.begin() + std::ptrdiff_t(k));
            order.insert(order.begin() + std::ptrdiff_t(j), t);
            // Back to the position settled last. Nothing after it is smaller, so that scan repeats
            // comparisons but does not change the order.
            j = restart;
        }
    }
    return order;
}

// Long lists take the merge sort: every length around the switch, and a few hundred, with many
// equal names, give exactly the order of the algorithm itself.
TEST(NameSort, LongListsGiveThePullForwardOrder)
{
    // Six units and lengths of 0 to 2 allow 1 + 6 + 36 = 43 different names, so a list of 333 is
    // bound to hold equal ones.
    const char16_t alphabet[] = {u'a', u'B', u'.', 0x8000, 0xD800, 0xFFFF};
    std::mt19937 random(19);
    for (const int count : {15, 16, 17, 18, 40, 333}) {
        for (int round = 0; round < 8; ++round) {
            std::vector<QString> texts;
            for (int i = 0; i < count; ++i) {
                std::u16string units(random() % 3, u' ');
                for (char16_t& unit : units)
                    unit = alphabet[random() % std::size(alphabet)];
                texts.push_back(QString::fromUtf16(units.data(), qsizetype(units.size())));
            }
            Names names(texts);
            NameSort(names.List());
            const std::vector<std::size_t> expected = PullForwardOrder(texts);
            const std::vector<const QString*> order = names.Order();
            ASSERT_EQ(order.size(), expected.size());
            for (std::size_t i = 0; i < order.size(); ++i)
                ASSERT_EQ(order[i], names.Original(expected[i])) << count << " items, position " << i;
        }
    }
}

// A sorted long list is left as it was, serials and all.
TEST(NameSort, ASortedLongListIsNotChanged)
{
    std::vector<QString> texts;
    texts.reserve(1000);
    // Padding to five digits makes unit order the same as number order, so the list starts out
    // sorted.
    for (int i = 0; i < 1000; ++i)
        texts.push_back(QString::asprintf("%05d.bmp", i + 1));
    Names names(texts);
    // Taken before the sort, since afterwards there would be nothing to compare with.
    const std::vector<std::int32_t> serials = names.Serials();
    NameSort(names.List());
    EXPECT_EQ(names.Texts(), texts);
    EXPECT_EQ(names.Serials(), serials);
    EXPECT_EQ(names.List().removals, 0);
}

} // namespace
