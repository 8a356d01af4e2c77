// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "convert/PageGeometry.h"
#include "documents/FittedSize.h"

namespace {

// A page's size as the document gives it, often fractional, and the whole pixels it should be
// drawn at.
struct SizeCase {
    double width;
    double height;
    int fittedWidth;
    int fittedHeight;
};

class FittedSizeTest : public testing::TestWithParam<SizeCase> {};

TEST_P(FittedSizeTest, IsWhatTheConverterFitsTheTurnedPageTo)
{
    const SizeCase c = GetParam();
    const QSize size = FittedSize(c.width, c.height);
    EXPECT_EQ(size, QSize(c.fittedWidth, c.fittedHeight));
    // After the converter's own turn its fit target is exactly the drawn page: no resampling.
    const bool landscape = IsLandscape(size.width(), size.height());
    // A page wider than high stays landscape unless rounding makes both sides equal, as a square
    // needs no turn.
    EXPECT_EQ(landscape, c.width > c.height && c.fittedWidth != c.fittedHeight);
    // Undoes the turn: 700 x 494 becomes 494 x 700.
    const int uprightWidth = landscape ? size.height() : size.width();
    const int uprightHeight = landscape ? size.width() : size.height();
    // Leaves out sides raised to one pixel, where the proportions are lost: 3 x 14400 would be
    // 0.15 pixels wide.
    if (uprightWidth > 1 && uprightHeight > 1) {
        EXPECT_EQ(FitTarget(uprightWidth, uprightHeight).size(), QSize(uprightWidth, uprightHeight));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FittedSizeTest,
                         testing::Values(SizeCase{595.276, 841.89, 494, 700}, // A4
                                         SizeCase{841.89, 595.276, 700, 494}, // A4 landscape
                                         SizeCase{612, 792, 540, 700},        // US letter
                                         SizeCase{600, 700, 600, 700}, SizeCase{300, 350, 600, 700},
                                         SizeCase{700, 600, 700, 600}, SizeCase{100, 100, 600, 600},
                                         SizeCase{1000, 200, 700, 140}, SizeCase{3, 14400, 1, 700},
                                         SizeCase{14400, 3, 700, 1}, SizeCase{0, 100, 1, 1}));

} // namespace
