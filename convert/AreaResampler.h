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
