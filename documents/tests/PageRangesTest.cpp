// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "documents/PageRanges.h"

namespace {

// Checks how a written page list is parsed and then applied to a document of a given length. Pages
// count from 1 in the text but from 0 in what Select returns, so 3-10,12 gives 2 to 9 and 11.
TEST(PageRanges, TakesRangesAndSinglePagesInDocumentOrder)
{
    const std::optional<PageRanges> pages = PageRanges::Parse("3-10,12");
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->HighestPage(), 12);
    EXPECT_EQ(pages->Select(20), QList<int>({2, 3, 4, 5, 6, 7, 8, 9, 11}));
    EXPECT_EQ(pages->Text(), "3-10,12");
}

TEST(PageRanges, EachPageOnceWhateverTheOrderOfTheItems)
{
    const std::optional<PageRanges> pages = PageRanges::Parse("5,1-2,2,4-5");
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->Select(6), QList<int>({0, 1, 3, 4}));
}

TEST(PageRanges, NoSelectionTakesEveryPage)
{
    const PageRanges all;
    EXPECT_TRUE(all.IsAll());
    // Zero stands for no highest page, as real pages start at 1.
    EXPECT_EQ(all.HighestPage(), 0);
    EXPECT_EQ(all.Select(3), QList<int>({0, 1, 2}));
}

TEST(PageRanges, PagesBeyondTheDocumentAreLeftOutOfTheSelection)
{
    const std::optional<PageRanges> pages = PageRanges::Parse("2-999999999");
    ASSERT_TRUE(pages);
    // Parsing keeps the number as written; only Select, which knows the page count, cuts it.
    EXPECT_EQ(pages->HighestPage(), 999999999);
    EXPECT_EQ(pages->Select(3), QList<int>({1, 2}));
}

class PageRangesRefusal : public testing::TestWithParam<const char*> {};

TEST_P(PageRangesRefusal, IsNoList)
{
    QString error;
    EXPECT_FALSE(PageRanges::Parse(QString::fromUtf8(GetParam()), &error));
    EXPECT_FALSE(error.isEmpty());
}

// Ten digits are refused although 1234567890 would fit a 32-bit int, while the nine digits of
// 999999999 are taken above.
INSTANTIATE_TEST_SUITE_P(Cases, PageRangesRefusal,
                         testing::Values("", "0", "3-", "-3", "a", "5-3", "1,,2", " 1", "1 ", "+1", "1-2-3",
                                         "1.5", "1234567890"));

} // namespace
