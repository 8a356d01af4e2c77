// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the destination pixels along one axis cover the source pixels, in whole units.
//
// Along an axis of S source pixels onto D destination pixels, a source pixel is D units long
// and a destination pixel S units, so every overlap is a whole number of units: destination
// pixel j covers units [j * S, (j + 1) * S), source pixel k units [k * D, (k + 1) * D).

#include <cstdint>
#include <vector>

// One destination pixel: the source pixels first..last it covers (in source memory order), the
// units of first and of last inside it; every pixel between counts whole (D units). When first
// equals last, firstWeight is S and lastWeight 0.
struct Span {
    int first;
    int last;
    uint32_t firstWeight;
    uint32_t lastWeight;
};

// Spans for sourceLength pixels onto destinationLength pixels. With reversed, the destination
// axis runs against the source's memory order (a turned picture's y').
std::vector<Span> BuildSpans(int sourceLength, int destinationLength, bool reversed);
