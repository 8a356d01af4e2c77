// SPDX-License-Identifier: GPL-3.0-or-later
#include "processing/DiffusionKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

// The kernels as the literature draws them: rows below the current pixel, columns -2..2, the
// current pixel at row 0 column 2 (its own weight and those left of it unused).
struct DrawnKernel {
    DiffusionKernel kernel;
    // Printed with a failed expectation to tell which kernel it was.
    const char* name;
    int weights[3][5];
    // The weights add up to the divisor, so the whole error is passed on, except for Atkinson: 6
    // of 8, which loses a quarter.
    double divisor;
};

constexpr DrawnKernel kDrawn[] = {
    {DiffusionKernel::FloydSteinberg, "fs", {{0, 0, 0, 7, 0}, {0, 3, 5, 1, 0}, {0, 0, 0, 0, 0}}, 16.0},
    {DiffusionKernel::Atkinson, "atkinson", {{0, 0, 0, 1, 1}, {0, 1, 1, 1, 0}, {0, 0, 1, 0, 0}}, 8.0},
    {DiffusionKernel::SierraLite, "sierra-lite", {{0, 0, 0, 2, 0}, {0, 1, 1, 0, 0}, {0, 0, 0, 0, 0}}, 4.0},
    {DiffusionKernel::Stucki, "stucki", {{0, 0, 0, 8, 4}, {2, 4, 8, 4, 2}, {1, 2, 4, 2, 1}}, 42.0},
};

// Error diffusion written out plainly, pixel by pixel over the whole buffer.
std::vector<int> Reference(std::vector<double> grey, int width, int height, const DrawnKernel& drawn,
                           bool serpentine)
{
    std::vector<int> levels(grey.size());
    for (int y = 0; y < height; ++y) {
        // In serpentine mode odd rows run right to left.
        const bool back = serpentine && y % 2 == 1;
        for (int i = 0; i < width; ++i) {
            const int x = back ? width - 1 - i : i;
            const double v = grey[size_t(y) * width + x];
            // Rounds down to a multiple of 16, with 255 and above held at 255: 100 becomes 96,
            // level 6, with an error of 4; 255 becomes level 15. As q never exceeds v, no error is
            // negative, and neither is any later grey.
            const double q = v >= 255.0 ? 255.0 : std::floor(v * 0.0625) * 16.0;
            levels[size_t(y) * width + x] = int(q) / 16;
            const double e = v - q;
            for (int row = 0; row < 3; ++row) {
                for (int col = 0; col < 5; ++col) {
                    const int w = drawn.weights[row][col];
                    // On a backward row the kernel is mirrored, so column 3, the next pixel to be
                    // visited, lies at x - 1 instead of x + 1.
                    const int tx = x + (back ? 2 - col : col - 2);
                    const int ty = y + row;
                    // Shares that would land beside or below the picture are dropped, not handed
                    // to other pixels.
                    if (w == 0 || (row == 0 && col <= 2) || tx < 0 || tx >= width || ty >= height)
                        continue;
                    // The error goes into this function's own copy of the greys, so pixels visited
                    // later see it and the caller's buffer stays as it was.
                    grey[size_t(ty) * width + tx] += (w * e) / drawn.divisor;
                }
            }
        }
    }
    return levels;
}

// An odd-sized gradient with a bright corner beyond white, so errors of every size pass.
std::vector<double> Gradient(int width, int height)
{
    std::vector<double> grey(size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            grey[size_t(y) * width + x] = std::fmod(x * 7.31 + y * 3.17, 258.0);
    return grey;
}

// Takes the greys by value because the kernel gets a writable pointer to them. The level rows are
// 3 bytes longer than the picture, so mixing up stride and width would shift the rows read back.
// The fill 0xEE is 238, beyond the levels 0 to 15, so a pixel left unwritten shows up.
std::vector<int> Diffuse(std::vector<double> grey, int width, int height, DiffusionKernel kernel,
                         bool serpentine)
{
    std::vector<uchar> levels(size_t(width + 3) * height, 0xEE);
    DiffuseWithKernel(grey.data(), width, height, kernel, serpentine, levels.data(), width + 3);
    std::vector<int> out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out.push_back(levels[size_t(y) * (width + 3) + x]);
    return out;
}

class KernelAgainstReference : public ::testing::TestWithParam<std::tuple<DrawnKernel, bool>> {};

TEST_P(KernelAgainstReference, GivesTheSameLevels)
{
    const auto& [drawn, serpentine] = GetParam();
    constexpr int kWidth = 37;
    constexpr int kHeight = 23;
    const std::vector<double> grey = Gradient(kWidth, kHeight);
    // Both sides start from the same greys and must agree on every pixel exactly; a different
    // rounding or edge rule in either one would fail here.
    EXPECT_EQ(Diffuse(grey, kWidth, kHeight, drawn.kernel, serpentine),
              Reference(grey, kWidth, kHeight, drawn, serpentine))
        << drawn.name << (serpentine ? " serpentine" : "");
}

// Four kernels, each with serpentine off and on, make eight cases.
INSTANTIATE_TEST_SUITE_P(Kernels, KernelAgainstReference,
                         ::testing::Combine(::testing::ValuesIn(kDrawn), ::testing::Bool()));

class KernelOnUniformGrey : public ::testing::TestWithParam<DrawnKernel> {};

// A grey of 100 lies between level 6 (96) and level 7 (112). A kernel that passes on its whole
// error should give about a quarter of the pixels level 7: 0.75 * 96 + 0.25 * 112 = 100. The
// tolerance of 1.5 leaves room for the error dropped at the edges.
TEST_P(KernelOnUniformGrey, KeepsTheMeanWhereItLosesNoError)
{
    const DrawnKernel& drawn = GetParam();
    constexpr int kSide = 64;
    const std::vector<int> levels =
        Diffuse(std::vector<double>(size_t{kSide} * kSide, 100.0), kSide, kSide, drawn.kernel, false);
    const double mean = std::accumulate(levels.begin(), levels.end(), 0.0) * 16.0 / double(levels.size());
    // Atkinson drops a quarter of every error; with levels rounded down it comes out darker.
    if (drawn.kernel == DiffusionKernel::Atkinson) {
        EXPECT_GE(mean, 96.0) << drawn.name;
        EXPECT_LT(mean, 100.0) << drawn.name;
    } else
        EXPECT_NEAR(mean, 100.0, 1.5) << drawn.name;
    // Each error is at least 0 and below 16, and the weights' shares sum to at most 1, so a pixel
    // holds from 100 to just under 116: level 6 below 112, level 7 from there.
    EXPECT_TRUE(
        std::all_of(levels.begin(), levels.end(), [](int level) { return level == 6 || level == 7; }));
}

INSTANTIATE_TEST_SUITE_P(Kernels, KernelOnUniformGrey, ::testing::ValuesIn(kDrawn));

// The sixteen levels stand 17 greys apart here, from 0 to 255, unlike the steps of 16 in the
// diffusion tests. A grey exactly on a level, such as 51 for level 3, must not be dithered at any
// position.
TEST(OrderedDither, ATableGreyIsItsLevelEverywhere)
{
    constexpr int kSide = 16;
    for (int level = 0; level <= 15; ++level) {
        const std::vector<double> grey(size_t{kSide} * kSide, 17.0 * level);
        std::vector<uchar> levels(grey.size(), 0xEE);
        DitherOrdered(grey.data(), kSide, kSide, levels.data(), kSide);
        EXPECT_TRUE(std::all_of(levels.begin(), levels.end(), [level](uchar got) { return got == level; }))
            << level;
    }
}

TEST(OrderedDither, HalfwayBetweenTwoLevelsGivesEachOnHalfThePixels)
{
    constexpr int kWidth = 8;
    constexpr int kHeight = 8;
    // 59.5 is midway between level 3 (51) and level 4 (68).
    const std::vector<double> grey(size_t{kWidth} * kHeight, 17.0 * 3 + 8.5);
    std::vector<uchar> levels(grey.size());
    DitherOrdered(grey.data(), kWidth, kHeight, levels.data(), kWidth);
    // The two counts add up to all 64 pixels, so no third level can occur.
    EXPECT_EQ(std::count(levels.begin(), levels.end(), 3), 32);
    EXPECT_EQ(std::count(levels.begin(), levels.end(), 4), 32);
    // The matrix's first cell (threshold 0.5 / 64) is the last to turn light.
    EXPECT_EQ(levels[0], 3);
    EXPECT_EQ(levels[7 * 8 + 0], 4); // threshold 63.5 / 64
}

} // namespace
