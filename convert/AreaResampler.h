// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The area-averaging stretch, with an optional quarter turn folded into it.
//
// Each destination pixel is the exact area-weighted mean of the source pixels it covers,
// rounded to the nearest integer (halves up) per channel. All sums are integers: a source pixel
// is D units long and a destination pixel S units, so every overlap is a whole number of units.
// Alpha is ignored: colours count as stored, and destination pixels are opaque.

#include <QRect>

#include "imaging/Raster.h"
#include "imaging/RowSource.h"

enum class SourceTurn {
    None,
    // The source as turned a quarter anticlockwise: turned (x', y') = source (W - 1 - y', x').
    // The turn is an index mapping; no turned copy of the source is made.
    QuarterAnticlockwise,
};

// StretchAreaAverage of the (turned) source onto target of destination. The source is a 24- or
// 32-bit raster, destination 24-bit; target must be non-empty and lie inside destination.
// The pixel views' forms need no Qt library (PixelBuffer.h).
bool StretchAreaAverage(const PixelView& source, const PixelView& destination, const QRect& target,
                        SourceTurn turn);
inline bool StretchAreaAverage(const Raster& source, Raster& destination, const QRect& target,
                               SourceTurn turn)
{
    return StretchAreaAverage(source.View(), destination.View(), target, turn);
}

// Area-averaging stretch without a turn: every destination pixel of target (in destination)
// becomes the exact area-weighted mean of the source pixels it covers. A uniform colour stays
// exactly that colour. Pixels of destination outside target are left as they are. Works on 24-
// and 32-bit rasters; destination is 24-bit. Returns false on bad arguments.
inline bool StretchAreaAverage(const Raster& source, Raster& destination, const QRect& target)
{
    return StretchAreaAverage(source.View(), destination.View(), target, SourceTurn::None);
}

// The same stretch from rows as they are decoded: every row is asked for once, in order.
bool StretchAreaAverage(RowSource& source, const PixelView& destination, const QRect& target,
                        SourceTurn turn);
inline bool StretchAreaAverage(RowSource& source, Raster& destination, const QRect& target, SourceTurn turn)
{
    return StretchAreaAverage(source, destination.View(), target, turn);
}
