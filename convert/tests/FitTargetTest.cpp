// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "convert/PageGeometry.h"

namespace {

struct FitCase {
    int width; // after any turn
    int height;
    QRect expected;
};

void PrintTo(const FitCase& c, std::ostream* out)
{
    *out << c.width << " x " << c.height;
}

class FitTargetTest : public testing::TestWithParam<FitCase> {};

TEST_P(FitTargetTest, GivesTheTruncatedRectangle)
{
    const FitCase& c = GetParam();
    EXPECT_EQ(FitTarget(c.width, c.height), c.expected) << c.width << " x " << c.height;
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, FitTargetTest,
    testing::Values(FitCase{1000, 1000, QRect(0, 50, 600, 600)}, FitCase{100, 100, QRect(0, 50, 600, 600)},
                    // exactly 6 : 7, including one the general rule would make 599 wide
                    FitCase{300, 350, QRect(0, 0, 600, 700)}, FitCase{1200, 1400, QRect(0, 0, 600, 700)},
                    FitCase{582, 679, QRect(0, 0, 600, 700)}, FitCase{601, 700, QRect(0, 0, 600, 698)},
                    FitCase{599, 700, QRect(0, 0, 599, 700)}, FitCase{6000, 7001, QRect(0, 0, 599, 700)},
                    FitCase{300, 700, QRect(150, 0, 300, 700)},
                    FitCase{700, 1400, QRect(125, 0, 350, 700)}, // 1400 x 700 after the turn
                    FitCase{100, 3000, QRect(288, 0, 23, 700)},  // 3000 x 100 after the turn
                    FitCase{1, 1000, QRect(299, 0, 0, 700)}));   // too thin for one pixel

TEST(LandscapeTest, OnlyStrictlyWiderPicturesTurn)
{
    EXPECT_TRUE(IsLandscape(700, 600));
    EXPECT_TRUE(IsLandscape(3000, 100));
    EXPECT_FALSE(IsLandscape(1000, 1000));
    EXPECT_FALSE(IsLandscape(600, 700));
}

} // namespace
