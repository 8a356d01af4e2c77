// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QImage>

#include "convert/DevicePageWriter.h"
#include "convert/PagePipeline.h"
#include "convert/PagePreview.h"
#include "processing/PageShaping.h"

namespace {

// A double page with a white gutter and textured halves.
Raster Spread()
{
    // The white gutter is columns 430 to 449. Shades run from 30 to 239, so no textured pixel is
    // white, and the halves are tinted differently, so pages in the wrong order cannot compare
    // equal.
    Raster spread;
    spread.Create(900, 500, 24);
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 900; ++x) {
            const int shade = 30 + (x * 11 + y * 5) % 210;
            spread.Image().setPixel(x, y,
                                    x >= 430 && x < 450 ? qRgb(255, 255, 255)
                                    : x < 430           ? qRgb(shade, shade, 90)
                                                        : qRgb(90, shade, shade));
        }
    return spread;
}

// The page files the intake writes for the picture under options.
std::vector<QByteArray> Written(const Raster& source, int dither, const ProcessingOptions& options)
{
    std::vector<QByteArray> pages;
    for (const Raster& part : ShapePictures(source, options, QSize(600, 700))) {
        QByteArray bytes;
        // This is EXPECT rather than ASSERT because ASSERT's bare return does not compile in a
        // function that returns a value; after a failure the bytes are still pushed and the
        // comparison goes on.
        EXPECT_TRUE(EncodeLoadedPicture(part, dither, bytes, options).Written());
        pages.push_back(bytes);
    }
    return pages;
}

// The preview gives images, so each is encoded as a device page here and can be compared byte for
// byte with what Written returns.
std::vector<QByteArray> Shown(PagePreview& preview, int dither, const ProcessingOptions& options)
{
    std::vector<QByteArray> pages;
    for (const QImage& page : preview.Pages(dither, options))
        pages.push_back(EncodeDevicePage(page));
    return pages;
}

TEST(PagePreview, ShowsThePagesTheIntakeWritesAsTheOptionsChange)
{
    const Raster source = Spread();
    // One preview serves all the steps below, so a result kept from earlier options and wrongly
    // reused shows up as a mismatch.
    PagePreview preview;
    EXPECT_TRUE(preview.Pages(1, {}).empty());
    preview.SetSource(source);

    ProcessingOptions options;
    EXPECT_EQ(Shown(preview, 0, options), Written(source, 0, options));
    options.spreads = SpreadHandling::Both;
    options.order = ReadingOrder::RightToLeft;
    // The count is pinned separately, since two lists lacking the same page would still be equal.
    EXPECT_EQ(Shown(preview, 1, options).size(), 3u);
    EXPECT_EQ(Shown(preview, 1, options), Written(source, 1, options));
    // Tone and kernel from the kept canvases.
    options.gamma = 2.2;
    options.kernel = DiffusionKernel::Stucki;
    options.serpentine = true;
    EXPECT_EQ(Shown(preview, 1, options), Written(source, 1, options));
    options.autolevel = true;
    // Options accumulate: gamma 2.2, serpentine and right-to-left order are still set here.
    options.kernel = DiffusionKernel::Bayer;
    EXPECT_EQ(Shown(preview, 1, options), Written(source, 1, options));
    // A change of shape shapes again.
    options.spreads = SpreadHandling::Split;
    options.crop = CropMode::Margins;
    EXPECT_EQ(Shown(preview, 0, options), Written(source, 0, options));
}

} // namespace
