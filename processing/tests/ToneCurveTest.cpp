// SPDX-License-Identifier: GPL-3.0-or-later
#include "processing/ToneCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Pins down the mapping that ToneCurve::For builds from the processing options: identity for the
// defaults, a table of gamma and contrast results, and the ends that autolevel measures. The gamma
// and contrast tests pass no picture, which suits them because they leave autolevel off. The
// autolevel tests hand over greys, a row width and an area, since their ends come from measured
// values.
ToneCurve CurveOf(const ProcessingOptions& options)
{
    return ToneCurve::For(options, nullptr, 0, {});
}

TEST(ToneCurve, TheDefaultsLeaveEveryGreyAsItIs)
{
    const ToneCurve curve = CurveOf({});
    for (int grey = 0; grey <= 255; ++grey) {
        // Compared without a tolerance, so the default curve may not even round.
        EXPECT_EQ(curve.Apply(grey), double(grey));
        if (grey < 255) {
            EXPECT_EQ(curve.Apply(grey + 0.4999), grey + 0.4999);
        }
    }
}

// One row of the table. The rows fit contrast as 127.5 + (in - 127.5) * (1 + contrast / 100), held
// to 0 .. 255: at contrast 100, 64 gives 0.5, and 20 gives -87.5, held at 0.
struct ToneCase {
    double gamma;
    int contrast;
    double in;
    double out;
};

class ToneCurveCases : public ::testing::TestWithParam<ToneCase> {};

TEST_P(ToneCurveCases, MapsAsTheFormulaSays)
{
    const ToneCase& c = GetParam();
    ProcessingOptions options;
    options.gamma = c.gamma;
    options.contrast = c.contrast;
    EXPECT_NEAR(CurveOf(options).Apply(c.in), c.out, 1e-9) << c.gamma << " " << c.contrast << " " << c.in;
}

// The last two rows tell the order apart: 191.25 at contrast 100 becomes 255 and gamma keeps it,
// while gamma first would end at 159.375.
INSTANTIATE_TEST_SUITE_P(Table, ToneCurveCases,
                         ::testing::Values(ToneCase{2.0, 0, 127.5, 63.75}, ToneCase{2.0, 0, 255.0, 255.0},
                                           ToneCase{2.0, 0, 0.0, 0.0}, ToneCase{0.5, 0, 63.75, 127.5},
                                           ToneCase{1.8, 0, 200.0, 255.0 * std::pow(200.0 / 255.0, 1.8)},
                                           ToneCase{1.0, 100, 64.0, 0.5}, ToneCase{1.0, 100, 20.0, 0.0},
                                           ToneCase{1.0, 100, 250.0, 255.0}, ToneCase{1.0, -100, 10.0, 127.5},
                                           ToneCase{1.0, -50, 255.0, 191.25},
                                           // contrast first, then gamma
                                           ToneCase{2.0, 100, 191.25, 255.0},
                                           ToneCase{2.0, -100, 0.0, 63.75}));

TEST(ToneCurve, LevelsStretchTheMeasuredAreaOnlyToBlackAndWhite)
{
    // Greys 50 .. 199 inside a white frame; the frame is not part of the picture.
    constexpr int kWidth = 40;
    constexpr int kHeight = 30;
    std::vector<double> greys(size_t(kWidth) * kHeight, 255.0);
    const QRect area(5, 5, 30, 20);
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            greys[size_t(y) * kWidth + size_t(x)] = 50.0 + (n++ % 150);
    ProcessingOptions options;
    options.autolevel = true;
    const ToneCurve curve = ToneCurve::For(options, greys.data(), kWidth, area);
    // 600 greys, 0.5 % of them is 3: four of each value, so the ends are the first and last bins.
    EXPECT_EQ(curve.Low(), 50.0);
    // The upper end is the far edge of the last bin, 199 + 1, so 125 maps to 75 / 150 * 255 =
    // 127.5.
    EXPECT_EQ(curve.High(), 200.0);
    EXPECT_EQ(curve.Apply(50.0), 0.0);
    EXPECT_EQ(curve.Apply(30.0), 0.0);
    EXPECT_EQ(curve.Apply(200.0), 255.0);
    EXPECT_NEAR(curve.Apply(125.0), 127.5, 1e-9);
}

TEST(ToneCurve, LevelsLetGoOnlyTheOuterHalfPercent)
{
    // 1000 greys of 100, five of 0 and five of 255: the stray ones are within the clip.
    std::vector<double> greys(1010, 100.0);
    for (int i = 0; i < 5; ++i) {
        greys[size_t(i)] = 0.0;
        greys[size_t(1009 - i)] = 255.0;
    }
    greys[500] = 180.0;
    greys[501] = 20.0;
    ProcessingOptions options;
    options.autolevel = true;
    const ToneCurve curve = ToneCurve::For(options, greys.data(), 1010, QRect(0, 0, 1010, 1));
    // 0.5 % of 1010 is 5.05: the five zeros fit within it, and the single 20, the sixth grey,
    // stops the clip. The top stops likewise at 180, whose bin ends at 181.
    EXPECT_EQ(curve.Low(), 20.0);
    EXPECT_EQ(curve.High(), 181.0);
}

TEST(ToneCurve, LevelsOfAPageOfOneToneChangeNothing)
{
    std::vector<double> greys(100, 128.0);
    ProcessingOptions options;
    options.autolevel = true;
    const ToneCurve curve = ToneCurve::For(options, greys.data(), 10, QRect(0, 0, 10, 10));
    // With a single tone there is no span to stretch, so even a grey that is not on the page keeps
    // its value.
    EXPECT_EQ(curve.Apply(128.0), 128.0);
    EXPECT_EQ(curve.Apply(3.0), 3.0);
}

} // namespace
