// SPDX-License-Identifier: GPL-3.0-or-later
#include "processing/GreyMap.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

namespace {

// Reduces a picture to one grey byte a pixel and answers questions about its tones. A caller
// usually finds a tone first, from the frame or from one line, and then asks whether a row or
// column stays close to it. The tone functions fill a histogram of their own and share one way of
// picking its peak; none of them changes the map. The frame is this many pixels deep on each side.
constexpr int kFrameDepth = 2;

int MostCommon(const std::array<int, 256>& histogram)
{
    // Neighbouring greys count together: JPEG paper spreads over a few values.
    int best = 255;
    // Below any real count, so grey 0 is always taken first. Later greys must beat it strictly, so
    // the lowest wins a tie: if all pixels are 200, the result is 198, the first grey whose window
    // reaches them.
    int bestCount = -1;
    for (int grey = 0; grey < 256; ++grey) {
        int count = 0;
        for (int near = std::max(0, grey - 2); near <= std::min(255, grey + 2); ++near)
            count += histogram[size_t(near)];
        if (count > bestCount) {
            bestCount = count;
            best = grey;
        }
    }
    return best;
}

} // namespace

GreyMap::GreyMap(const Raster& picture) : m_width(picture.Width()), m_height(picture.Height())
{
    m_greys.resize(size_t(m_width) * size_t(m_height));
    const QImage& image = picture.Image();
    // Both formats keep blue, green, red and a fourth byte in that order on little-endian
    // machines, so they are read as they are and the conversion is saved.
    const bool fourBytes = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32;
    const QImage converted = fourBytes ? QImage() : image.convertToFormat(QImage::Format_RGB32);
    const QImage& source = fourBytes ? image : converted;
    for (int y = 0; y < m_height; ++y) {
        const uchar* in = source.constScanLine(y);
        uchar* out = m_greys.data() + size_t(y) * size_t(m_width);
        for (int x = 0; x < m_width; ++x, in += 4)
            out[x] = uchar((77 * in[2] + 150 * in[1] + 29 * in[0]) >> 8);
    }
}

// Takes over greys, which must hold width x height bytes, row after row without padding, as the
// other constructor lays them out.
GreyMap::GreyMap(int width, int height, std::vector<uchar> greys)
    : m_width(width), m_height(height), m_greys(std::move(greys))
{
}

int PaperTone(const GreyMap& greys)
{
    std::array<int, 256> histogram{};
    const int width = greys.Width();
    const int height = greys.Height();
    // No pixels to count: white stands in for the paper.
    if (width <= 0 || height <= 0)
        return 255;
    for (int y = 0; y < height; ++y) {
        const uchar* row = greys.Row(y);
        if (y < kFrameDepth || y >= height - kFrameDepth) {
            for (int x = 0; x < width; ++x)
                ++histogram[row[x]];
            continue;
        }
        // Only the frame's columns of the rows between.
        for (int x = 0; x < std::min(kFrameDepth, width); ++x)
            ++histogram[row[x]];
        // Starting no earlier than kFrameDepth keeps narrow pictures from counting a column twice:
        // at width 3 the left part takes columns 0 and 1, this one column 2.
        for (int x = std::max(kFrameDepth, width - kFrameDepth); x < width; ++x)
            ++histogram[row[x]];
    }
    return MostCommon(histogram);
}

bool RowIsEven(const GreyMap& greys, int y, int from, int to, int tone, const Evenness& evenness)
{
    // At least one stray is allowed however short the line. A share of 0.01 over 250 pixels allows
    // 2, and the third ends the scan.
    const int allowed = std::max(1, int((to - from) * evenness.strayShare));
    int strays = 0;
    const uchar* row = greys.Row(y);
    for (int x = from; x < to; ++x) {
        if (std::abs(int(row[x]) - tone) > evenness.tolerance && ++strays > allowed)
            return false;
    }
    return true;
}

bool ColumnIsEven(const GreyMap& greys, int x, int from, int to, int tone, const Evenness& evenness)
{
    const int allowed = std::max(1, int((to - from) * evenness.strayShare));
    int strays = 0;
    // Only rows from..to - 1 count, so a caller can leave margins it has already found out of the
    // test.
    for (int y = from; y < to; ++y) {
        if (std::abs(int(greys.At(x, y)) - tone) > evenness.tolerance && ++strays > allowed)
            return false;
    }
    return true;
}

int RowTone(const GreyMap& greys, int y)
{
    std::array<int, 256> histogram{};
    const uchar* row = greys.Row(y);
    for (int x = 0; x < greys.Width(); ++x)
        ++histogram[row[x]];
    return MostCommon(histogram);
}

int ColumnTone(const GreyMap& greys, int x)
{
    std::array<int, 256> histogram{};
    for (int y = 0; y < greys.Height(); ++y)
        ++histogram[greys.At(x, y)];
    return MostCommon(histogram);
}
