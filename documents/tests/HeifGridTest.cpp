// SPDX-License-Identifier: GPL-3.0-or-later
// A grid photo is refused by the size it is composed at and the sizes of its tiles, before
// libheif allocates them, whatever size the image's own size box claims.
#include <gtest/gtest.h>

#include "HeifGridFixture.h"
#include "MemoryLimitedChild.h"
#include "documents/HeifPicture.h"
#include "testsupport/DocumentFixtures.h"
#include "testsupport/TestPictures.h"

namespace {

QByteArray Tile()
{
    return HeifBytes(UniformPicture(64, 48, qRgb(200, 40, 40)), false);
}

TEST(HeifGrid, AGridWithinTheLimitsIsComposedAtItsOutputSize)
{
    const QByteArray tile = Tile();
    if (tile.isEmpty())
        GTEST_SKIP() << "no HEVC encoder here";
    const QByteArray grid = HeifGrid(tile, 2, 3, QSize(180, 90), QSize(180, 90));
    ASSERT_FALSE(grid.isEmpty());
    Raster raster;
    ASSERT_EQ(LoadHeifBytes(grid, raster), RasterLoadError::None);
    EXPECT_EQ(raster.Image().size(), QSize(180, 90));
    EXPECT_GT(qRed(raster.Image().pixel(170, 80)), 150);
}

// Before, a grid composed at 0 x 0 was refused as too large.
TEST(HeifGrid, ASizeOfNothingIsDamagedNotTooLarge)
{
    const QByteArray tile = Tile();
    if (tile.isEmpty())
        GTEST_SKIP() << "no HEVC encoder here";
    const QByteArray grid = HeifGrid(tile, 1, 1, QSize(0, 0), QSize(0, 0));
    ASSERT_FALSE(grid.isEmpty());
    Raster raster;
    EXPECT_EQ(LoadHeifBytes(grid, raster), RasterLoadError::Damaged);
}

struct GridCase {
    const char* label;
    QSize output;
    QSize claimed;
};

class HugeHeifGrid : public testing::TestWithParam<GridCase> {};

// Before, the size box (640 x 480) was checked and libheif then took gigabytes for the grid.
TEST_P(HugeHeifGrid, IsRefusedAsTooLargeWithinASmallMemory)
{
    if (kUnderAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
    const QByteArray tile = Tile();
    if (tile.isEmpty())
        GTEST_SKIP() << "no HEVC encoder here";
    const QByteArray grid = HeifGrid(tile, 1, 1, GetParam().output, GetParam().claimed);
    ASSERT_FALSE(grid.isEmpty());
    EXPECT_LT(grid.size(), 2000);
    const int result = RunUnderMemoryLimit(rlim_t(600) << 20, [&grid] {
        Raster raster;
        return int(LoadHeifBytes(grid, raster));
    });
    EXPECT_EQ(result, int(RasterLoadError::TooLarge));
}

INSTANTIATE_TEST_SUITE_P(Grids, HugeHeifGrid,
                         testing::Values(GridCase{"Output20000", {20000, 20000}, {640, 480}},
                                         GridCase{"Output30000", {30000, 30000}, {640, 480}},
                                         GridCase{"WiderThanASide", {70000, 10}, {640, 480}},
                                         GridCase{"HugeAndSaidSo", {20000, 20000}, {20000, 20000}}),
                         [](const testing::TestParamInfo<GridCase>& info) {
                             return std::string(info.param.label);
                         });

} // namespace
