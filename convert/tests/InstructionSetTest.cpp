// SPDX-License-Identifier: GPL-3.0-or-later
// The switch that lowers the resampler's instruction set, and the pages it makes at each set.
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <algorithm>

#include "convert/InstructionSet.h"
#include "convert/PageConverter.h"
#include "convert/tests/InstructionSetLevels.h"
#include "testsupport/TestPictures.h"

namespace {

TEST(InstructionSet, ALimitLowersButNeverRaisesTheProcessorsSet)
{
    const InstructionSet processor = ProcessorInstructionSet();
    {
        const InstructionSetLimit scalar(InstructionSet::Scalar);
        EXPECT_EQ(ActiveInstructionSet(), InstructionSet::Scalar);
        EXPECT_FALSE(UsesInstructionSet(InstructionSet::Ssse3));
        EXPECT_TRUE(UsesInstructionSet(InstructionSet::Scalar));
    }
    const InstructionSetLimit highest(InstructionSet::Avx2);
    EXPECT_EQ(ActiveInstructionSet(), processor);
}

// Run by ctest once with INKFERRY_SIMD=scalar and once with ssse3 (and without it, where any
// processor's set is right).
TEST(InstructionSet, TheEnvironmentLimitsTheSet)
{
    const QByteArray limit = qgetenv("INKFERRY_SIMD");
    InstructionSet expected = ProcessorInstructionSet();
    if (limit == "scalar")
        expected = InstructionSet::Scalar;
    else if (limit == "ssse3")
        expected = std::min(expected, InstructionSet::Ssse3);
    EXPECT_EQ(ActiveInstructionSet(), expected) << limit.constData();
}

TEST(InstructionSet, NamesMatchTheEnvironmentsValues)
{
    EXPECT_STREQ(InstructionSetName(InstructionSet::Scalar), "scalar");
    EXPECT_STREQ(InstructionSetName(InstructionSet::Ssse3), "ssse3");
    EXPECT_STREQ(InstructionSetName(InstructionSet::Avx2), "avx2");
}

// A noisy landscape picture: it is turned, shrunk with edge rows and pairs of interior rows, and
// dithered, so every path of the resampler has a say in the page.
QImage NoisyLandscape()
{
    QRandomGenerator random(20240611);
    QImage image(1531, 977, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(random.bounded(256), (x * 3 + y) % 256, random.bounded(256)));
    return image;
}

QByteArray PageAt(InstructionSet set, const QString& source, const ConversionFolder& folder, int dither)
{
    const InstructionSetLimit limit(set);
    const QString page =
        folder.Path(QStringLiteral("%1-%2.bmp").arg(QLatin1String(InstructionSetName(set))).arg(dither));
    if (ConvertToDevicePage(source, page, dither) != 1)
        return {};
    return ReadFile(page);
}

TEST(InstructionSet, EverySetMakesTheSamePageBytes)
{
    ConversionFolder folder;
    const QString source = folder.Save(NoisyLandscape(), QStringLiteral("noise.png"));
    ASSERT_FALSE(source.isEmpty());
    for (const int dither : {0, 1}) {
        const QByteArray scalar = PageAt(InstructionSet::Scalar, source, folder, dither);
        ASSERT_EQ(scalar.size(), 118 + 300 * 700);
        for (const InstructionSet set : {InstructionSet::Ssse3, InstructionSet::Avx2}) {
            if (ProcessorInstructionSet() < set)
                continue;
            EXPECT_EQ(PageAt(set, source, folder, dither), scalar)
                << InstructionSetName(set) << " " << dither;
        }
    }
}

} // namespace
