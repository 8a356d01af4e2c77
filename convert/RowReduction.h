// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The first pass of the area-averaging stretch: one source row reduced along its length.
//
// For each span, out receives four sums, one per byte of the pixel (B, G, R and the unused
// fourth), each the span's pixels weighted by their units: firstWeight * first +
// D * (the pixels between) + lastWeight * last. A sum is at most 255 * S, so 32 bits hold it
// for rows of up to 65535 pixels.

#include <QtGlobal>
#include <cstdint>
#include <vector>

#include "convert/AreaSpans.h"

class RowReduction {
public:
    // spans must stay alive as long as this object; rowLength is the row's width in pixels.
    RowReduction(const std::vector<Span>& spans, uint32_t interiorWeight, int rowLength);

    void operator()(const uchar* row, uint32_t* out) const { Reduce<false>(row, out); }
    // The same, added to what out holds already.
    void AddTo(const uchar* row, uint32_t* out) const { Reduce<true>(row, out); }
    // Both rows' sums added to out; sharing the weights, cheaper than two AddTo calls.
    void AddTwoTo(const uchar* first, const uchar* second, uint32_t* out) const;

private:
    template <bool Accumulate> void Reduce(const uchar* row, uint32_t* out) const;
    template <bool Accumulate> void ReduceNarrowSpans(const uchar* row, uint32_t* out) const;
    template <bool Accumulate> void ReduceNarrowSpansWide(const uchar* row, uint32_t* out) const;
    void AddTwoNarrowSpansWide(const uchar* first, const uchar* second, uint32_t* out) const;

    const std::vector<Span>& m_spans;
    uint32_t m_interiorWeight;
    // Spans [m_narrowBegin, m_narrowEnd) go through the vector path with m_blocks four-pixel
    // blocks each, weighted by m_weights; the rest, one by one.
    size_t m_narrowBegin = 0;
    size_t m_narrowEnd = 0;
    int m_blocks = 0;
    bool m_wideVectors = false; // AVX2: two blocks a step
    std::vector<int16_t> m_weights;
};
