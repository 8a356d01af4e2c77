// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/CanvasCopy.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Moves pixels one for one, without resampling, and paints white around them. CopyOntoCanvas is
// CopyOntoTarget with the whole canvas as target. The copy checks depths, sizes and bounds before
// its first write, so a false return leaves the canvas untouched. Pixels travel as 32-bit words
// whose top byte is forced to FF.
constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

uint32_t PixelAt(const uchar* row, int x)
{
    uint32_t pixel;
    // Copying the bytes out puts no alignment demand on row.
    std::memcpy(&pixel, row + 4 * qsizetype(x), sizeof pixel);
    return pixel;
}

} // namespace

bool CopyOntoTarget(const PixelView& source, SourceTurn turn, const PixelView& canvas, const QRect& target)
{
    const int bits = source.bitsPerPixel;
    // A 24-bit source is also read four bytes a pixel, so both depths share the loops below.
    if ((bits != 24 && bits != 32) || canvas.bitsPerPixel != 24)
        return false;
    const bool turned = turn == SourceTurn::QuarterAnticlockwise;
    // A quarter turn swaps the sides: a 700 x 600 source needs a 600 x 700 target.
    const int width = turned ? source.height : source.width;
    const int height = turned ? source.width : source.height;
    if (width != target.width() || height != target.height() || target.x() < 0 || target.y() < 0 ||
        target.x() + width > canvas.width || target.y() + height > canvas.height)
        return false;

    const int left = target.x();
    const int top = target.y();
    if (!turned) {
        for (int y = 0; y < height; ++y) {
            const uchar* in = source.Row(y);
            auto* out = reinterpret_cast<uint32_t*>(canvas.Row(top + y)) + left;
            for (int x = 0; x < width; ++x)
                out[x] = PixelAt(in, x) | kOpaque;
        }
        return true;
    }
    // turned (x', y') = source (W - 1 - y', x'): source row x' becomes canvas column x',
    // read from the canvas's bottom row upwards.
    const int sourceWidth = source.width;
    for (int sourceY = 0; sourceY < source.height; ++sourceY) {
        const uchar* in = source.Row(sourceY);
        for (int sourceX = 0; sourceX < sourceWidth; ++sourceX) {
            // With sourceWidth 3 and top 0, source pixel (0, 1) lands in canvas row 2 and (2, 1)
            // in row 0, both at column left + 1.
            auto* out = reinterpret_cast<uint32_t*>(canvas.Row(top + sourceWidth - 1 - sourceX)) + left;
            out[sourceY] = PixelAt(in, sourceX) | kOpaque;
        }
    }
    return true;
}

bool CopyOntoCanvas(const PixelView& source, SourceTurn turn, const PixelView& canvas)
{
    return CopyOntoTarget(source, turn, canvas, QRect(0, 0, canvas.width, canvas.height));
}

void FillWhite(const PixelView& canvas)
{
    for (int y = 0; y < canvas.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(canvas.Row(y));
        std::fill(row, row + canvas.width, kWhite);
    }
}

void FillWhiteAround(const PixelView& canvas, const QRect& keep)
{
    // keep within the canvas (QRect's own intersection is in a Qt library)
    const int left = std::max(keep.x(), 0);
    const int top = std::max(keep.y(), 0);
    const int right = std::min(keep.x() + keep.width(), canvas.width);    // one past
    const int bottom = std::min(keep.y() + keep.height(), canvas.height); // one past
    // Must come before the row fills: a keep at x -50 of width 20 gives right -30, and row + right
    // would then point before the row.
    if (keep.isEmpty() || left >= right || top >= bottom) {
        FillWhite(canvas);
        return;
    }
    for (int y = 0; y < canvas.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(canvas.Row(y));
        if (y < top || y >= bottom) {
            std::fill(row, row + canvas.width, kWhite);
            continue;
        }
        // Rows that cross keep are painted only beside it: for keep 100..499 on a 600-pixel
        // canvas, columns 0..99 and 500..599.
        std::fill(row, row + left, kWhite);
        std::fill(row + right, row + canvas.width, kWhite);
    }
}
