// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/RowReduction.h"

#include <algorithm>

#include "convert/InstructionSet.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Despite its name this also gates the AVX2 code. Without it, the empty definitions at the end of
// the file are compiled instead.
#define INKFERRY_HAVE_SSSE3_PATH 1
#endif

namespace {

// Spans up to this many blocks of four pixels take the vector path.
constexpr int kMostBlocks = 16;
// The vector path multiplies 16-bit signed weights.
constexpr uint32_t kLargestVectorWeight = 32767;

// Scalar form of the reduction, one channel at a time. In a span of one pixel, first and last
// point at the same pixel and both weights count, whereas the vector weights use firstWeight
// alone, so the two paths agree there only if lastWeight is 0.
template <bool Accumulate>
void ReduceSpan(const uchar* row, const Span& span, uint32_t interiorWeight, uint32_t* out)
{
    const uchar* first = row + 4 * qsizetype(span.first);
    const uchar* last = row + 4 * qsizetype(span.last);
    for (int c = 0; c < 4; ++c) {
        // Interior pixels share one weight, so they are summed first and multiplied once. Values
        // 10, 20, 30, 40 with weights 3, 8, 5 give 30 + 50 * 8 + 200 = 630.
        uint32_t inner = 0;
        for (const uchar* pixel = first + 4; pixel < last; pixel += 4)
            inner += pixel[c];
        // The arithmetic is 32-bit unsigned: 255 times the sum of the weights, over all rows
        // accumulated into the same out, has to stay below 2^32.
        const uint32_t sum = first[c] * span.firstWeight + inner * interiorWeight + last[c] * span.lastWeight;
        out[c] = Accumulate ? out[c] + sum : sum;
    }
}

bool HaveSsse3()
{
#if defined(INKFERRY_HAVE_SSSE3_PATH)
    return UsesInstructionSet(InstructionSet::Ssse3);
#else
    return false;
#endif
}

bool HaveAvx2()
{
#if defined(INKFERRY_HAVE_SSSE3_PATH)
    return UsesInstructionSet(InstructionSet::Avx2);
#else
    return false;
#endif
}

} // namespace

// Chooses the path for each span once, so that the per-row calls only follow the stored ranges and
// weights. The early returns rely on the initial narrow range being empty, which sends all spans
// through ReduceSpan.
RowReduction::RowReduction(const std::vector<Span>& spans, uint32_t interiorWeight, int rowLength)
    : m_spans(spans), m_interiorWeight(interiorWeight)
{
    // The multiply-add reads weights as signed 16-bit numbers, so 32768 would count as -32768. One
    // weight too large, here or in a span, rules out the vector path for the whole list.
    if (!HaveSsse3() || interiorWeight > kLargestVectorWeight)
        return;
    int widest = 0;
    for (const Span& span : spans) {
        widest = std::max(widest, span.last - span.first + 1);
        if (span.firstWeight > kLargestVectorWeight || span.lastWeight > kLargestVectorWeight)
            return;
    }
    // Rounds up to whole blocks: a widest span of 9 pixels needs 3 blocks, or 4 once made even for
    // AVX2. As kMostBlocks is even, that later step can't pass the limit.
    m_blocks = (widest + 3) / 4;
    if (m_blocks > kMostBlocks)
        return;
    m_wideVectors = HaveAvx2();
    if (m_wideVectors)
        m_blocks += m_blocks % 2; // whole pairs of blocks; the extra one weighs 0
    // Every span reads m_blocks whole blocks from its first pixel, past its last one (with
    // weight 0 there): the spans whose blocks would run off the row's end go one by one. They
    // lie at one end of the list, the end or (turned) the start, as first runs monotonically.
    auto fits = [&](const Span& span) { return span.first + 4 * m_blocks <= rowLength; };
    // If no span fits, both ends become spans.size() and the scalar loop before the narrow range
    // takes them all. With 4 blocks and a row of 100 pixels, a span fits when its first pixel is
    // at most 84.
    m_narrowBegin = size_t(std::find_if(spans.begin(), spans.end(), fits) - spans.begin());
    m_narrowEnd = m_narrowBegin;
    while (m_narrowEnd < spans.size() && fits(spans[m_narrowEnd]))
        ++m_narrowEnd;

    // Per span and block, two vectors of eight weights, for pixels (0, 1) and (2, 3) of the
    // block in the lane order the shuffles produce: w0 w1 w0 w1 w0 w1 w0 w1. With AVX2 the
    // blocks go in pairs, b and b + 1 side by side: (b 01, b+1 01), (b 23, b+1 23).
    m_weights.assign((m_narrowEnd - m_narrowBegin) * size_t(m_blocks) * 16, 0);
    // The weights lie in span order with no gaps, 16 per block, and the vector loops walk them
    // with a single running pointer. Any change to this layout has to be made in those loops too.
    int16_t* weights = m_weights.data();
    for (size_t index = m_narrowBegin; index < m_narrowEnd; ++index) {
        const Span& span = spans[index];
        const int count = span.last - span.first + 1;
        // All spans get m_blocks blocks, however short they are. With two blocks, a span of 6
        // pixels gets firstWeight, four times interiorWeight, lastWeight, then two zeros that
        // cancel the pixels read beyond it.
        for (int pixel = 0; pixel < 4 * m_blocks; ++pixel) {
            uint32_t weight = 0;
            if (pixel == 0)
                weight = span.firstWeight;
            else if (pixel == count - 1)
                weight = span.lastWeight;
            else if (pixel < count)
                weight = interiorWeight;
            const int block = pixel / 4;
            const int pair = (pixel % 4) / 2;
            // Pixel 4 is in block 1, pair 0: vector 2 in the 128-bit layout, but vector 1 in the
            // wide one, where it forms the upper half of the first 256-bit load.
            const int vector = m_wideVectors ? (block / 2) * 4 + pair * 2 + block % 2 : block * 2 + pair;
            int16_t* lanes = weights + qsizetype(vector) * 8;
            // Even pixels fill lanes 0, 2, 4, 6 and odd ones 1, 3, 5, 7, one lane for each
            // channel.
            for (int lane = pixel % 2; lane < 8; lane += 2)
                lanes[lane] = int16_t(weight);
        }
        weights += qsizetype(m_blocks) * 16;
    }
}

// The three steps cover the list in order without overlap, and each span owns four consecutive
// sums in out, so the result doesn't depend on which path a span took.
template <bool Accumulate> void RowReduction::Reduce(const uchar* row, uint32_t* out) const
{
    for (size_t index = 0; index < m_narrowBegin; ++index)
        ReduceSpan<Accumulate>(row, m_spans[index], m_interiorWeight, out + 4 * index);
    if (m_narrowEnd > m_narrowBegin) {
        if (m_wideVectors)
            ReduceNarrowSpansWide<Accumulate>(row, out + 4 * m_narrowBegin);
        else
            ReduceNarrowSpans<Accumulate>(row, out + 4 * m_narrowBegin);
    }
    for (size_t index = m_narrowEnd; index < m_spans.size(); ++index)
        ReduceSpan<Accumulate>(row, m_spans[index], m_interiorWeight, out + 4 * index);
}

// Adds the same sums as one AddTo call per row, but the wide path loads weights and running totals
// once for both rows. It always accumulates, so out must hold valid sums beforehand.
void RowReduction::AddTwoTo(const uchar* first, const uchar* second, uint32_t* out) const
{
    if (!m_wideVectors || m_narrowEnd == m_narrowBegin) {
        AddTo(first, out);
        AddTo(second, out);
        return;
    }
    for (size_t index = 0; index < m_narrowBegin; ++index) {
        ReduceSpan<true>(first, m_spans[index], m_interiorWeight, out + 4 * index);
        ReduceSpan<true>(second, m_spans[index], m_interiorWeight, out + 4 * index);
    }
    AddTwoNarrowSpansWide(first, second, out + 4 * m_narrowBegin);
    for (size_t index = m_narrowEnd; index < m_spans.size(); ++index) {
        ReduceSpan<true>(first, m_spans[index], m_interiorWeight, out + 4 * index);
        ReduceSpan<true>(second, m_spans[index], m_interiorWeight, out + 4 * index);
    }
}

// Reduce is defined in this file, so code elsewhere links against these two instantiations. The
// narrow-span templates it calls may be defined further down, since templates can also be
// instantiated at the end of the translation unit.
template void RowReduction::Reduce<false>(const uchar*, uint32_t*) const;
template void RowReduction::Reduce<true>(const uchar*, uint32_t*) const;

#if defined(INKFERRY_HAVE_SSSE3_PATH)
// Four pixels a load; each shuffle spreads two of them into 16-bit lanes ordered B0 B1 G0 G1
// R0 R1 A0 A1, and one multiply-add weighs and pairs them into the four 32-bit channel sums.
// Products are at most 255 * 32767, pair sums below 2^31: nothing is rounded or wraps.
template <bool Accumulate>
__attribute__((target("ssse3"))) void RowReduction::ReduceNarrowSpans(const uchar* row, uint32_t* out) const
{
    // An index of -1 has its top bit set, which makes the shuffle write zero; each colour byte is
    // thereby widened to an unsigned 16-bit value.
    const __m128i pixels01 = _mm_setr_epi8(0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1);
    const __m128i pixels23 = _mm_setr_epi8(8, -1, 12, -1, 9, -1, 13, -1, 10, -1, 14, -1, 11, -1, 15, -1);
    const auto* weights = reinterpret_cast<const __m128i_u*>(m_weights.data());
    for (size_t index = m_narrowBegin; index < m_narrowEnd; ++index, out += 4) {
        const uchar* block = row + 4 * qsizetype(m_spans[index].first);
        __m128i sum = _mm_setzero_si128();
        // For blues 200 and 100 with weights 3 and 8, the multiply-add yields 1400 in the first
        // 32-bit lane.
        for (int b = 0; b < m_blocks; ++b, block += 16, weights += 2) {
            const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i_u*>(block));
            sum = _mm_add_epi32(sum,
                                _mm_madd_epi16(_mm_shuffle_epi8(four, pixels01), _mm_loadu_si128(weights)));
            sum = _mm_add_epi32(
                sum, _mm_madd_epi16(_mm_shuffle_epi8(four, pixels23), _mm_loadu_si128(weights + 1)));
        }
        if (Accumulate)
            sum = _mm_add_epi32(sum, _mm_loadu_si128(reinterpret_cast<const __m128i_u*>(out)));
        _mm_storeu_si128(reinterpret_cast<__m128i_u*>(out), sum);
    }
}

// The same with 256-bit vectors: eight pixels a load, the shuffles working in each 128-bit half.
template <bool Accumulate>
__attribute__((target("avx2"))) void RowReduction::ReduceNarrowSpansWide(const uchar* row,
                                                                         uint32_t* out) const
{
    // The byte shuffle can't cross the 128-bit halves and its indices count from the start of each
    // half, hence the same pattern twice.
    const __m256i pixels01 = _mm256_setr_epi8(0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1, //
                                              0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1);
    const __m256i pixels23 = _mm256_setr_epi8(8, -1, 12, -1, 9, -1, 13, -1, 10, -1, 14, -1, 11, -1, 15, -1, //
                                              8, -1, 12, -1, 9, -1, 13, -1, 10, -1, 14, -1, 11, -1, 15, -1);
    const auto* weights = reinterpret_cast<const __m256i_u*>(m_weights.data());
    for (size_t index = m_narrowBegin; index < m_narrowEnd; ++index, out += 4) {
        const uchar* block = row + 4 * qsizetype(m_spans[index].first);
        __m256i sum = _mm256_setzero_si256();
        // Stepping by two needs the even m_blocks set by the constructor; an odd count would read
        // past the span's weights and pixels.
        for (int b = 0; b < m_blocks; b += 2, block += 32, weights += 2) {
            const __m256i eight = _mm256_loadu_si256(reinterpret_cast<const __m256i_u*>(block));
            sum = _mm256_add_epi32(
                sum, _mm256_madd_epi16(_mm256_shuffle_epi8(eight, pixels01), _mm256_loadu_si256(weights)));
            sum = _mm256_add_epi32(sum, _mm256_madd_epi16(_mm256_shuffle_epi8(eight, pixels23),
                                                          _mm256_loadu_si256(weights + 1)));
        }
        // Both halves hold partial sums in the same channel order, so adding them gives the span's
        // four totals.
        __m128i total = _mm_add_epi32(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
        if (Accumulate)
            total = _mm_add_epi32(total, _mm_loadu_si128(reinterpret_cast<const __m128i_u*>(out)));
        _mm_storeu_si128(reinterpret_cast<__m128i_u*>(out), total);
    }
}
__attribute__((target("avx2"))) void
RowReduction::AddTwoNarrowSpansWide(const uchar* first, const uchar* second, uint32_t* out) const
{
    const __m256i pixels01 = _mm256_setr_epi8(0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1, //
                                              0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1);
    const __m256i pixels23 = _mm256_setr_epi8(8, -1, 12, -1, 9, -1, 13, -1, 10, -1, 14, -1, 11, -1, 15, -1, //
                                              8, -1, 12, -1, 9, -1, 13, -1, 10, -1, 14, -1, 11, -1, 15, -1);
    const auto* weights = reinterpret_cast<const __m256i_u*>(m_weights.data());
    for (size_t index = m_narrowBegin; index < m_narrowEnd; ++index, out += 4) {
        const qsizetype offset = 4 * qsizetype(m_spans[index].first);
        const uchar* a = first + offset;
        const uchar* b = second + offset;
        __m256i sum = _mm256_setzero_si256();
        for (int block = 0; block < m_blocks; block += 2, a += 32, b += 32, weights += 2) {
            // The weights depend only on the span, so one load serves both rows; all four products
            // go into the same sum.
            const __m256i weights01 = _mm256_loadu_si256(weights);
            const __m256i weights23 = _mm256_loadu_si256(weights + 1);
            const __m256i eightA = _mm256_loadu_si256(reinterpret_cast<const __m256i_u*>(a));
            const __m256i eightB = _mm256_loadu_si256(reinterpret_cast<const __m256i_u*>(b));
            sum = _mm256_add_epi32(sum, _mm256_madd_epi16(_mm256_shuffle_epi8(eightA, pixels01), weights01));
            sum = _mm256_add_epi32(sum, _mm256_madd_epi16(_mm256_shuffle_epi8(eightA, pixels23), weights23));
            sum = _mm256_add_epi32(sum, _mm256_madd_epi16(_mm256_shuffle_epi8(eightB, pixels01), weights01));
            sum = _mm256_add_epi32(sum, _mm256_madd_epi16(_mm256_shuffle_epi8(eightB, pixels23), weights23));
        }
        __m128i total = _mm_add_epi32(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
        total = _mm_add_epi32(total, _mm_loadu_si128(reinterpret_cast<const __m128i_u*>(out)));
        _mm_storeu_si128(reinterpret_cast<__m128i_u*>(out), total);
    }
}
#else
// Reduce and AddTwoTo name these functions on every platform, so they need definitions. They
// aren't reached here, as HaveSsse3 returns false and the constructor leaves the narrow range
// alone.
template <bool Accumulate> void RowReduction::ReduceNarrowSpans(const uchar*, uint32_t*) const
{
}
template <bool Accumulate> void RowReduction::ReduceNarrowSpansWide(const uchar*, uint32_t*) const
{
}
void RowReduction::AddTwoNarrowSpansWide(const uchar*, const uchar*, uint32_t*) const
{
}
#endif
