// SPDX-License-Identifier: GPL-3.0-or-later
// QuantiseProcessed (GreyQuantisers.h): the quantisers beyond the page rule, apart from the page
// rule's own so that those need none of processing/.
#include "convert/GreyQuantisers.h"

#include <vector>

#include "processing/DiffusionKernels.h"
#include "processing/ToneCurve.h"

namespace {

// pixel bytes B, G, R
inline double GreyAt(const uchar* pixel)
{
    return GreyValue(pixel[0], pixel[1], pixel[2]);
}

} // namespace

// Both stages share one buffer of double greys, so a tone curve's result reaches the quantiser
// without being rounded to bytes first. The page must already hold at least as many rows and
// columns as the canvas, one byte per pixel; an empty canvas leaves it untouched.
void QuantiseProcessed(const Raster& canvas, int dither, const ProcessingOptions& options, const QRect& area,
                       Raster& page)
{
    const int width = canvas.Width();
    const int height = canvas.Height();
    if (width <= 0 || height <= 0)
        return;
    std::vector<double> greys(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const uchar* in = canvas.Row(y);
        double* out = greys.data() + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x)
            out[x] = GreyAt(in + 4 * qsizetype(x));
    }
    // The curve is built from the whole buffer before that same buffer is overwritten, and this
    // has to come before quantising.
    if (!options.ToneIsIdentity())
        ToneCurve::For(options, greys.data(), width, area).ApplyTo(greys.data(), qsizetype(greys.size()));
    uchar* levels = page.Row(0);
    const qsizetype stride = page.BytesPerLine();
    if (!dither) {
        for (int y = 0; y < height; ++y) {
            const double* in = greys.data() + size_t(y) * size_t(width);
            // Truncation and the shift cut 0 to 255 into sixteen equal bands: 200.7 becomes 200,
            // then level 12.
            uchar* out = levels + y * stride;
            for (int x = 0; x < width; ++x)
                out[x] = uchar(int(in[x]) >> 4);
        }
    } else if (options.kernel == DiffusionKernel::Bayer) {
        // Bayer is tested first because it is a kernel value handled by ordered dithering, so
        // neither diffusion routine below receives it.
        DitherOrdered(greys.data(), width, height, levels, stride);
    } else if (options.DiffusionIsPlain()) {
        DiffuseGreyBuffer(greys.data(), width, height, levels, stride);
    } else {
        DiffuseWithKernel(greys.data(), width, height, options.kernel, options.serpentine, levels, stride);
    }
}
