// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The area-averaging stretch, with an optional quarter turn folded into it.
//
// Each destination pixel is the exact area-weighted mean of the source pixels it covers,
// rounded to the nearest integer (halves up) per channel. All sums are integers: a source pixel
// is D units long and a destination pixel S units, so every overlap is a whole number of units.
// Alpha is ignored: colours count as stored, and destination pixels are opaque.

#include <QRect>

#include "convert/Raster.h"

enum class SourceTurn {
    None,
    // The source as turned a quarter anticlockwise: turned (x', y') = source (W - 1 - y', x').
    // The turn is an index mapping; no turned copy of the source is made.
    QuarterAnticlockwise,
};

// StretchAreaAverage of the (turned) source onto target of destination. The source is a 24- or
// 32-bit raster, destination 24-bit; target must be non-empty and lie inside destination.
bool StretchAreaAverage(const Raster& source, Raster& destination, const QRect& target, SourceTurn turn);

// A picture's rows handed out top to bottom while they are being decoded, so that no frame of the
// whole picture is ever held. Rows are 4 bytes a pixel, B, G, R and one byte that is not read.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Row y, 0 the top. y never goes back; the row stays valid until a row two further on is
    // asked for. A source that fails part-way keeps answering (with rows of no meaning) and says
    // so afterwards.
    virtual const uchar* Row(int y) = 0;
};

// The same stretch from rows as they are decoded: every row is asked for once, in order.
bool StretchAreaAverage(RowSource& source, Raster& destination, const QRect& target, SourceTurn turn);
