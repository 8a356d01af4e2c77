// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>

#include "documents/NaturalNameOrder.h"

namespace {

// Checks NaturalNameLess on pairs of names whose order is known, then as the comparison std::sort
// uses on a mixed list of folders and files. Each pair is asked both ways round, so an answer that
// ignores its arguments fails.
struct OrderCase {
    const char* before;
    const char* after;
};

class NaturalNameOrderTest : public testing::TestWithParam<OrderCase> {};

TEST_P(NaturalNameOrderTest, ComesBefore)
{
    const QString before = QString::fromUtf8(GetParam().before);
    const QString after = QString::fromUtf8(GetParam().after);
    EXPECT_TRUE(NaturalNameLess(before, after));
    EXPECT_FALSE(NaturalNameLess(after, before));
}

// The last pair has numbers of twenty digits, beyond what 64 bits hold, so digits must be compared
// without turning them into an integer that could overflow. In p007 and p8 the value decides, 7
// before 8, not the length of the digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, NaturalNameOrderTest,
    testing::Values(OrderCase{"p2.jpg", "p10.jpg"}, OrderCase{"p9.jpg", "p10.jpg"},
                    OrderCase{"page 1.png", "page 1a.png"},
                    OrderCase{"P1.jpg", "p2.jpg"},      // case does not decide first
                    OrderCase{"a/p10.jpg", "b/p1.jpg"}, // folders in order
                    OrderCase{"ch2/p9.jpg", "ch10/p1.jpg"}, OrderCase{"ch1/z.jpg", "ch1a/a.jpg"},
                    OrderCase{"1.jpg", "a.jpg"}, // numbers before words
                    OrderCase{"p007.jpg", "p8.jpg"},
                    OrderCase{"p02.jpg", "p2.jpg"}, // a tie broken by the characters
                    OrderCase{"P2.jpg", "p2.jpg"}, OrderCase{"x/p1.jpg", "x\\p2.jpg"},
                    OrderCase{"p99999999999999999998.jpg", "p99999999999999999999.jpg"}));

TEST(NaturalNameOrder, SortsLikeAComicReader)
{
    QStringList names = {"p10.jpg",     "p1.jpg",     "ch2/p1.jpg", "p2.jpg",
                         "ch1/p10.jpg", "ch1/p9.jpg", "cover.jpg"};
    std::sort(names.begin(), names.end(), NaturalNameLess);
    EXPECT_EQ(names, QStringList({"ch1/p9.jpg", "ch1/p10.jpg", "ch2/p1.jpg", "cover.jpg", "p1.jpg", "p2.jpg",
                                  "p10.jpg"}));
}

TEST(NaturalNameOrder, EqualNamesAreNotLess)
{
    // std::sort needs a strict order: a name that counted as less than itself would make its
    // behaviour undefined.
    EXPECT_FALSE(NaturalNameLess("p1.jpg", "p1.jpg"));
}

} // namespace
