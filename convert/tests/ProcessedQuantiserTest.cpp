// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "convert/GreyQuantisers.h"
#include "convert/PagePipeline.h"
#include "imaging/Raster.h"
#include "processing/DiffusionKernels.h"

namespace {

// Has the same size as Canvas() and Page(), so the tests that pass it quantise the full page;
// change the three together.
const QRect kWholePage(0, 0, 600, 700);

// A page-sized canvas of every grey and colour, asymmetric so a flipped row shows.
Raster Canvas()
{
    Raster canvas;
    canvas.Create(600, 700, 24);
    for (int y = 0; y < 700; ++y)
        for (int x = 0; x < 600; ++x)
            canvas.Image().setPixel(x, y, qRgb((x * 3 + y) % 256, (x + y * 2) % 256, (x * y) % 256));
    return canvas;
}

// Collects one byte per pixel, row by row. Copying Width() bytes from each row, not the whole
// buffer, keeps any padding at a row's end out of the comparison.
std::vector<uchar> Levels(const Raster& page)
{
    std::vector<uchar> levels;
    for (int y = 0; y < page.Height(); ++y)
        levels.insert(levels.end(), page.Row(y), page.Row(y) + page.Width());
    return levels;
}

// The quantisers write into a raster that already exists, so each result needs its own page,
// created at depth 4 for the 16 grey levels.
Raster Page()
{
    Raster page;
    page.Create(600, 700, 4);
    return page;
}

// The processed path with every option at its default is the page rule's own quantisers: the
// buffer it greys into and quantises from changes nothing.
TEST(ProcessedQuantiser, AtTheDefaultsGivesThePageRulesLevels)
{
    const Raster canvas = Canvas();
    Raster direct = Page();
    Raster diffused = Page();
    QuantiseDirect(canvas, direct);
    QuantiseDiffused(canvas, diffused);
    for (const int dither : {0, 1}) {
        Raster processed = Page();
        // The same default options serve both passes; only the dither argument selects between the
        // direct and the diffused result.
        QuantiseProcessed(canvas, dither, ProcessingOptions{}, kWholePage, processed);
        EXPECT_EQ(Levels(processed), Levels(dither ? diffused : direct)) << dither;
    }
}

// The kernel table's fs is the page rule's Floyd-Steinberg to the last bit.
TEST(ProcessedQuantiser, TheFsKernelIsThePageRulesDiffusion)
{
    const Raster canvas = Canvas();
    Raster diffused = Page();
    QuantiseDiffused(canvas, diffused);
    std::vector<double> greys;
    for (int y = 0; y < 700; ++y)
        for (int x = 0; x < 600; ++x) {
            // A pixel takes four bytes in memory although the canvas was created with depth 24, so
            // the step is 4 and the fourth byte is ignored.
            const uchar* pixel = canvas.Row(y) + std::ptrdiff_t{4} * x;
            greys.push_back(GreyValue(pixel[0], pixel[1], pixel[2]));
        }
    Raster kernel = Page();
    // The greys go in as unrounded doubles in row order, 600 to a row, matching the loops above.
    // Output lands directly in the page's own rows, with BytesPerLine() as the distance from one
    // row to the next.
    DiffuseWithKernel(greys.data(), 600, 700, DiffusionKernel::FloydSteinberg, false, kernel.Row(0),
                      kernel.BytesPerLine());
    EXPECT_EQ(Levels(kernel), Levels(diffused));
}

struct ToneCase {
    double gamma;
    int contrast;
    int level; // of a uniform (128, 128, 128) page, quantised directly
};

class ProcessedTone : public ::testing::TestWithParam<ToneCase> {};

// Without dithering no error passes between pixels, so a uniform canvas must give one level
// everywhere, and a single stray pixel fails the test.
TEST_P(ProcessedTone, MovesAUniformGreyToItsLevel)
{
    const ToneCase& c = GetParam();
    Raster canvas;
    canvas.Create(600, 700, 24);
    canvas.Image().fill(qRgb(128, 128, 128));
    ProcessingOptions options;
    options.gamma = c.gamma;
    options.contrast = c.contrast;
    Raster page = Page();
    QuantiseProcessed(canvas, 0, options, kWholePage, page);
    const std::vector<uchar> levels = Levels(page);
    // The level is cast to int in the message because a uchar would print as a character.
    EXPECT_TRUE(std::all_of(levels.begin(), levels.end(), [&](uchar level) { return level == c.level; }))
        << c.gamma << " " << c.contrast << ": " << int(levels[0]);
}

// 127.99999999999999 ^ 2 / 255 = 64.25 (level 4); ^ 0.5: 180.66 (11); contrast 50: 128.25 (8).
INSTANTIATE_TEST_SUITE_P(Table, ProcessedTone,
                         ::testing::Values(ToneCase{1.0, 0, 7}, ToneCase{2.0, 0, 4}, ToneCase{0.5, 0, 11},
                                           ToneCase{1.0, 50, 8}, ToneCase{1.0, -100, 7}));

TEST(ProcessedQuantiser, LevelsStretchAGreyPictureToBlackAndWhite)
{
    // Greys 64 .. 191 in bands on a page-sized picture.
    Raster source;
    source.Create(600, 700, 24);
    for (int y = 0; y < 700; ++y) {
        // Integer division gives 64 in row 0 and 64 + 89472 / 700 = 191 in row 699. At 16 greys to
        // a level, that leaves both the darkest and the lightest level unused until the stretch.
        const int grey = 64 + y * 128 / 700;
        for (int x = 0; x < 600; ++x)
            source.Image().setPixel(x, y, qRgb(grey, grey, grey));
    }
    ProcessingOptions options;
    options.autolevel = true;
    QByteArray plain;
    QByteArray levelled;
    ASSERT_TRUE(EncodeLoadedPicture(source, 0, plain).Written());
    ASSERT_TRUE(EncodeLoadedPicture(source, 0, levelled, options).Written());
    // Counts how often each of the 16 levels occurs. A row of 600 pixels packs into 300 bytes, so
    // the last 300 * 700 = 210000 bytes are the pixels and whatever precedes them is skipped. Each
    // byte holds two pixels, one in each half; their order does not matter for a count. The file
    // must be at least that long, so call this only after a successful write.
    auto levelsOf = [](const QByteArray& file) {
        std::vector<int> seen(16, 0);
        const auto* bytes =
            reinterpret_cast<const uchar*>(file.constData()) + (file.size() - qsizetype{300} * 700);
        for (int i = 0; i < 300 * 700; ++i) {
            ++seen[bytes[i] >> 4];
            ++seen[bytes[i] & 15];
        }
        return seen;
    };
    const std::vector<int> before = levelsOf(plain);
    const std::vector<int> after = levelsOf(levelled);
    EXPECT_EQ(before[0], 0);
    EXPECT_EQ(before[15], 0);
    EXPECT_GT(after[0], 0);
    EXPECT_GT(after[15], 0);
}

class KernelsThroughTheConverter : public ::testing::TestWithParam<DiffusionKernel> {};

// Each kernel is chosen by the Dither switch only: without it the page is the direct one.
TEST_P(KernelsThroughTheConverter, AreChosenByTheDitherSwitch)
{
    const Raster canvas = Canvas();
    ProcessingOptions options;
    options.kernel = GetParam();
    Raster direct = Page();
    QuantiseDirect(canvas, direct);
    Raster undithered = Page();
    QuantiseProcessed(canvas, 0, options, kWholePage, undithered);
    EXPECT_EQ(Levels(undithered), Levels(direct));
    Raster dithered = Page();
    QuantiseProcessed(canvas, 1, options, kWholePage, dithered);
    Raster plain = Page();
    QuantiseDiffused(canvas, plain);
    // Compares two truths: Floyd-Steinberg must match the plain diffusion, and the other kernels
    // must differ from it. A kernel option that was ignored would make all pages equal and fail
    // for Atkinson, for example.
    EXPECT_EQ(Levels(dithered) == Levels(plain), GetParam() == DiffusionKernel::FloydSteinberg);
}

INSTANTIATE_TEST_SUITE_P(Kernels, KernelsThroughTheConverter,
                         ::testing::Values(DiffusionKernel::FloydSteinberg, DiffusionKernel::Atkinson,
                                           DiffusionKernel::SierraLite, DiffusionKernel::Stucki,
                                           DiffusionKernel::Bayer));

} // namespace
