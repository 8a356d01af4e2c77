// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <cmath>
#include <vector>

#include "convert/GreyQuantisers.h"
#include "imaging/Raster.h"

namespace {

Raster Canvas(QRgb colour)
{
    Raster canvas;
    canvas.Create(600, 700, 24);
    canvas.Image().fill(colour);
    return canvas;
}

std::vector<int> LevelCounts(const Raster& page)
{
    std::vector<int> counts(16, 0);
    for (int y = 0; y < page.Height(); ++y)
        for (int x = 0; x < page.Width(); ++x)
            ++counts[page.Row(y)[x]];
    return counts;
}

TEST(GreyValueTest, FollowsTheWeightsInTheirOrder)
{
    EXPECT_EQ(GreyValue(255, 255, 255), 255.0);
    EXPECT_EQ(GreyValue(16, 16, 16), 15.999999999999998);
    EXPECT_EQ(GreyValue(128, 128, 128), 127.99999999999999);
    EXPECT_EQ(GreyValue(0, 0, 0), 0.0);
}

struct DirectCase {
    QRgb colour;
    int level;
};

void PrintTo(const DirectCase& c, std::ostream* out)
{
    *out << "rgb(" << qRed(c.colour) << "," << qGreen(c.colour) << "," << qBlue(c.colour) << ")";
}

class DirectQuantiserTest : public testing::TestWithParam<DirectCase> {};

TEST_P(DirectQuantiserTest, GivesTheTruncatedLevel)
{
    const Raster canvas = Canvas(GetParam().colour);
    Raster page;
    ASSERT_TRUE(page.Create(600, 700, 4));
    QuantiseDirect(canvas, page);
    EXPECT_EQ(LevelCounts(page)[size_t(GetParam().level)], 600 * 700) << std::hex << GetParam().colour;
}

INSTANTIATE_TEST_SUITE_P(Colours, DirectQuantiserTest,
                         testing::Values(DirectCase{qRgb(16, 16, 16), 0}, DirectCase{qRgb(17, 17, 17), 1},
                                         DirectCase{qRgb(48, 48, 48), 3}, DirectCase{qRgb(64, 64, 64), 3},
                                         DirectCase{qRgb(128, 128, 128), 7}, DirectCase{qRgb(255, 0, 0), 4},
                                         DirectCase{qRgb(0, 255, 0), 9}, DirectCase{qRgb(0, 0, 255), 1},
                                         DirectCase{qRgb(255, 255, 255), 15}, DirectCase{qRgb(0, 0, 0), 0},
                                         DirectCase{qRgb(239, 239, 239), 14},
                                         DirectCase{qRgb(240, 240, 240), 15}));

TEST(DirectQuantiserTest, GreysOfTheColourTableMapBackToTheirLevel)
{
    for (int level = 0; level < 16; ++level) {
        const int grey = 17 * level;
        const Raster canvas = Canvas(qRgb(grey, grey, grey));
        Raster page;
        ASSERT_TRUE(page.Create(600, 700, 4));
        QuantiseDirect(canvas, page);
        EXPECT_EQ(LevelCounts(page)[size_t(level)], 600 * 700) << "grey " << grey;
    }
}

TEST(DiffusedQuantiserTest, UniformMidGreyGivesSeventeenPixelsOfLevelSeven)
{
    const Raster canvas = Canvas(qRgb(128, 128, 128));
    Raster page;
    ASSERT_TRUE(page.Create(600, 700, 4));
    QuantiseDiffused(canvas, page);
    const std::vector<int> counts = LevelCounts(page);
    EXPECT_EQ(counts[7], 17);
    EXPECT_EQ(counts[8], 419983);
    EXPECT_EQ(page.Row(0)[0], 7);
}

TEST(DiffusedQuantiserTest, WhiteAndBlackStayPure)
{
    for (const QRgb colour : {qRgb(255, 255, 255), qRgb(0, 0, 0)}) {
        const Raster canvas = Canvas(colour);
        Raster page;
        ASSERT_TRUE(page.Create(600, 700, 4));
        QuantiseDiffused(canvas, page);
        EXPECT_EQ(LevelCounts(page)[colour == qRgb(0, 0, 0) ? 0 : 15], 600 * 700);
    }
}

struct ClampCase {
    double value;
    double passedOn; // the error the top level passes on
};

void PrintTo(const ClampCase& c, std::ostream* out)
{
    *out << c.value;
}

class DiffusionClampTest : public testing::TestWithParam<ClampCase> {};

// One row of two: the right value sits just below or just above a level boundary once it has
// received 7/16 of the left pixel's error, which pins that error from both sides.
TEST_P(DiffusionClampTest, TopLevelPassesOnWhatIsAboveItsCount)
{
    const ClampCase& c = GetParam();
    const double share = c.passedOn * 7 / 16;
    for (const double offset : {-0.001, 0.001}) {
        std::vector<double> buffer = {c.value, 16.0 - share + offset};
        uchar levels[2] = {};
        DiffuseGreyBuffer(buffer.data(), 2, 1, levels, 2);
        EXPECT_EQ(levels[0], 15) << c.value;
        EXPECT_EQ(levels[1], offset > 0 ? 1 : 0) << c.value;
    }
}

INSTANTIATE_TEST_SUITE_P(Values, DiffusionClampTest,
                         testing::Values(ClampCase{255.0, 0.0}, ClampCase{254.9, 254.9 - 240.0},
                                         ClampCase{260.0, 5.0}, ClampCase{240.0, 0.0}));

TEST(DiffusionTest, SpreadsSevenFiveThreeOneSixteenths)
{
    // The middle of the top row holds 8: 3.5 goes right, 1.5 down-left, 2.5 down, 0.5
    // down-right. Each neighbour starts just short of 16 by its share.
    std::vector<double> buffer = {0.0, 8.0, 16.0 - 3.5, 16.0 - 1.5, 16.0 - 2.5, 16.0 - 0.5};
    uchar levels[6] = {};
    DiffuseGreyBuffer(buffer.data(), 3, 2, levels, 3);
    EXPECT_EQ(levels[1], 0);
    EXPECT_EQ(levels[2], 1);
    EXPECT_EQ(levels[3], 1);
    EXPECT_EQ(levels[4], 1);
    EXPECT_EQ(levels[5], 1);
}

// Floyd-Steinberg exactly as the rules read, in place, for comparison.
std::vector<int> ReferenceDiffusion(std::vector<double> buffer, int width, int height)
{
    std::vector<int> levels(buffer.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double* here = &buffer[size_t(y) * size_t(width) + size_t(x)];
            const double v = *here;
            const double q = v < 255.0 ? std::floor(v * 0.0625) * 16.0 : 255.0;
            const double e = v - q;
            if (y < height - 1) {
                double* below = here + width;
                if (x > 0)
                    below[-1] += (3 * e) * 0.0625;
                below[0] += (5 * e) * 0.0625;
                if (x < width - 1)
                    below[1] += e * 0.0625;
            }
            *here = q;
            if (x < width - 1)
                here[1] += (7 * e) * 0.0625;
            levels[size_t(y) * size_t(width) + size_t(x)] = int(q) / 16;
        }
    }
    return levels;
}

TEST(DiffusionTest, MatchesTheRuleAsWrittenOnEveryPixel)
{
    const int width = 61;
    const int height = 37;
    QRandomGenerator random(7);
    std::vector<double> grey(size_t(width * height));
    for (size_t i = 0; i < grey.size(); ++i) {
        // greys as the formula makes them, with runs of white, black and near-boundary values
        const int kind = random.bounded(4);
        const int b = random.bounded(256), g = random.bounded(256), r = random.bounded(256);
        grey[i] = kind == 0 ? 255.0 : kind == 1 ? 0.0 : GreyValue(b, g, r);
    }
    std::vector<double> consumed = grey;
    std::vector<uchar> levels(grey.size());
    DiffuseGreyBuffer(consumed.data(), width, height, levels.data(), width);
    const std::vector<int> expected = ReferenceDiffusion(grey, width, height);
    for (size_t i = 0; i < grey.size(); ++i)
        ASSERT_EQ(levels[i], expected[i]) << "pixel " << i % width << ", " << i / width;
}

} // namespace
