// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/CanvasCopy.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

uint32_t PixelAt(const uchar* row, int x)
{
    uint32_t pixel;
    std::memcpy(&pixel, row + 4 * qsizetype(x), sizeof pixel);
    return pixel;
}

} // namespace

bool CopyOntoCanvas(const Raster& source, SourceTurn turn, Raster& canvas)
{
    const int bits = source.BitsPerPixel();
    if ((bits != 24 && bits != 32) || canvas.BitsPerPixel() != 24)
        return false;
    const bool turned = turn == SourceTurn::QuarterAnticlockwise;
    const int width = turned ? source.Height() : source.Width();
    const int height = turned ? source.Width() : source.Height();
    if (width != canvas.Width() || height != canvas.Height())
        return false;

    if (!turned) {
        for (int y = 0; y < height; ++y) {
            const uchar* in = source.Row(y);
            auto* out = reinterpret_cast<uint32_t*>(canvas.Row(y));
            for (int x = 0; x < width; ++x)
                out[x] = PixelAt(in, x) | kOpaque;
        }
        return true;
    }
    // turned (x', y') = source (W - 1 - y', x'): source row x' becomes canvas column x',
    // read from the canvas's bottom row upwards.
    const int sourceWidth = source.Width();
    for (int sourceY = 0; sourceY < source.Height(); ++sourceY) {
        const uchar* in = source.Row(sourceY);
        for (int sourceX = 0; sourceX < sourceWidth; ++sourceX) {
            auto* out = reinterpret_cast<uint32_t*>(canvas.Row(sourceWidth - 1 - sourceX));
            out[sourceY] = PixelAt(in, sourceX) | kOpaque;
        }
    }
    return true;
}

void FillWhite(Raster& canvas)
{
    canvas.Image().fill(0xFFFFFFFFu);
}

void FillWhiteAround(Raster& canvas, const QRect& keep)
{
    const QRect inside = keep.intersected(QRect(0, 0, canvas.Width(), canvas.Height()));
    if (inside.isEmpty()) {
        FillWhite(canvas);
        return;
    }
    const uint32_t white = 0xFFFFFFFFu;
    for (int y = 0; y < canvas.Height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(canvas.Row(y));
        if (y < inside.top() || y > inside.bottom()) {
            std::fill(row, row + canvas.Width(), white);
            continue;
        }
        std::fill(row, row + inside.left(), white);
        std::fill(row + inside.right() + 1, row + canvas.Width(), white);
    }
}
