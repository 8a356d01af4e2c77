// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/AreaResampler.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "convert/AreaSpans.h"
#include "convert/InstructionSet.h"
#include "convert/RoundedDivider.h"
#include "convert/RowReduction.h"

namespace {

// sums += values * weight, element by element (the compiler leaves this loop scalar, hence
// the explicit AVX2 version where the processor has it).
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) void AddWeightedWide(uint32_t* sums, const uint32_t* values, size_t count,
                                                     uint32_t weight)
{
    const __m256i factor = _mm256_set1_epi32(int(weight));
    size_t v = 0;
    for (; v + 8 <= count; v += 8) {
        const __m256i products =
            _mm256_mullo_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i_u*>(values + v)), factor);
        auto* at = reinterpret_cast<__m256i_u*>(sums + v);
        _mm256_storeu_si256(at, _mm256_add_epi32(_mm256_loadu_si256(at), products));
    }
    for (; v < count; ++v)
        sums[v] += values[v] * weight;
}
#endif

void AddWeighted(uint32_t* sums, const uint32_t* values, size_t count, uint32_t weight,
                 [[maybe_unused]] bool wide)
{
#if defined(__x86_64__) || defined(__i386__)
    if (wide) {
        AddWeightedWide(sums, values, count, weight);
        return;
    }
#endif
    for (size_t v = 0; v < count; ++v)
        sums[v] += values[v] * weight;
}

void AddWeighted(uint64_t* sums, const uint32_t* values, size_t count, uint32_t weight, bool /*wide*/)
{
    for (size_t v = 0; v < count; ++v)
        sums[v] += uint64_t(values[v]) * weight;
}

#if defined(__x86_64__) || defined(__i386__)
// The rounded means of one destination line in the 32-bit case: sum = interior * weight +
// edges stays below 256 * total < 2^32, and the quotient is taken as RoundedDivider's fast
// path does, four channels a pixel in double lanes.
__attribute__((target("avx2"))) void StoreLineWide(const uint32_t* interior, const uint32_t* edges,
                                                   uint32_t interiorWeight, uint64_t total, int pixels,
                                                   uchar* out, qsizetype step)
{
    const __m128i weight = _mm_set1_epi32(int(interiorWeight));
    const __m128i half = _mm_set1_epi32(int(uint32_t(total / 2)));
    const __m128i flip = _mm_set1_epi32(int(0x80000000u));
    const __m256d unflip = _mm256_set1_pd(2147483648.0);
    const __m256d inverse = _mm256_set1_pd(1.0 / double(total));
    const __m256d lift = _mm256_set1_pd(0x1p-30);
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    for (int i = 0; i < pixels; ++i, out += step) {
        const __m128i sums = _mm_add_epi32(
            _mm_add_epi32(
                _mm_mullo_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i_u*>(interior + 4 * size_t(i))),
                                weight),
                _mm_loadu_si128(reinterpret_cast<const __m128i_u*>(edges + 4 * size_t(i)))),
            half);
        // unsigned 32-bit to double: flip the top bit, convert as signed, add it back
        const __m256d numerator = _mm256_add_pd(_mm256_cvtepi32_pd(_mm_xor_si128(sums, flip)), unflip);
        const __m128i means = _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(numerator, inverse), lift));
        const __m128i bytes = _mm_packus_epi16(_mm_packus_epi32(means, means), _mm_setzero_si128());
        const int pixel = _mm_cvtsi128_si32(_mm_or_si128(bytes, opaque));
        std::memcpy(out, &pixel, 4);
    }
}
#endif

struct Geometry {
    int sourceWidth;
    int sourceHeight;
    // Along a source row (axis A) and across rows (axis B), in destination pixels.
    int lengthA;
    int lengthB;
    bool turned;
};

// Rows reaches the source's rows through Row(k); k never decreases, and only the last two rows
// asked for are used together (a raster, or rows being decoded).
template <typename Sum, typename Rows>
void Resample(Rows& source, const PixelView& destination, const QRect& target, const Geometry& g)
{
    const std::vector<Span> spansA = BuildSpans(g.sourceWidth, g.lengthA, g.turned);
    const std::vector<Span> spansB = BuildSpans(g.sourceHeight, g.lengthB, false);
    const uint32_t interiorA = uint32_t(g.lengthA);
    const uint32_t interiorB = uint32_t(g.lengthB);
    const uint64_t total = uint64_t(g.sourceWidth) * uint64_t(g.sourceHeight);
    const RoundedDivider divide(total);
    const RowReduction reduceRow(spansA, interiorA, g.sourceWidth);
    // Read once, so that one picture is made by one set of paths from start to end.
    const bool wide = UsesInstructionSet(InstructionSet::Avx2);

    const size_t values = size_t(g.lengthA) * 4;
    std::vector<uint32_t> reduced(values);
    std::vector<uint32_t> scratch(std::is_same_v<Sum, uint32_t> ? 0 : values);
    // Rows wholly inside a destination line all weigh interiorB: they are summed plainly and
    // multiplied once; only the two edge rows are weighted one by one.
    std::vector<Sum> interior(values);
    std::vector<Sum> edges(values);
    int reducedRow = -1;

    uchar* const destinationTop = destination.Row(0);
    const qsizetype stride = destination.bytesPerLine;
    auto store = [&](size_t v, uchar* out) {
        for (size_t c = 0; c < 3; ++c)
            out[c] = divide(uint64_t(interior[v + c]) * interiorB + uint64_t(edges[v + c]));
        out[3] = 0xFF;
    };

    for (int j = 0; j < g.lengthB; ++j) {
        const Span& spanB = spansB[size_t(j)];
        std::fill(interior.begin(), interior.end(), Sum(0));
        std::fill(edges.begin(), edges.end(), Sum(0));
        for (int k = spanB.first; k <= spanB.last; ++k) {
            if (k != spanB.first && k != spanB.last) {
                if constexpr (std::is_same_v<Sum, uint32_t>) {
                    if (k + 1 < spanB.last) {
                        reduceRow.AddTwoTo(source.Row(k), source.Row(k + 1), interior.data());
                        ++k;
                    } else {
                        reduceRow.AddTo(source.Row(k), interior.data());
                    }
                } else {
                    reduceRow(source.Row(k), scratch.data());
                    for (size_t v = 0; v < values; ++v)
                        interior[v] += Sum(scratch[v]);
                }
                continue;
            }
            // An edge row is shared with the next destination line: reduce it once.
            if (k != reducedRow) {
                reduceRow(source.Row(k), reduced.data());
                reducedRow = k;
            }
            const uint32_t weight = k == spanB.first ? spanB.firstWeight : spanB.lastWeight;
            AddWeighted(edges.data(), reduced.data(), values, weight, wide);
        }
        const qsizetype step = g.turned ? stride : 4;
        uchar* line = destinationTop + qsizetype(target.y()) * stride + 4 * qsizetype(target.x()) +
                      (g.turned ? 4 * qsizetype(j) : qsizetype(j) * stride);
#if defined(__x86_64__) || defined(__i386__)
        if constexpr (std::is_same_v<Sum, uint32_t>) {
            if (wide && divide.Fast()) {
                StoreLineWide(interior.data(), edges.data(), interiorB, total, g.lengthA, line, step);
                continue;
            }
        }
#endif
        // Source row k is turned column k: a turned pass fills destination column target.x() + j.
        for (int i = 0; i < g.lengthA; ++i, line += step)
            store(4 * size_t(i), line);
    }
}

bool IsColourRaster(const PixelView& raster)
{
    const int bits = raster.bitsPerPixel;
    return bits == 24 || bits == 32;
}

// target lies within the destination (QRect's own test is in a Qt library).
bool InsideOf(const PixelView& destination, const QRect& target)
{
    return target.x() >= 0 && target.y() >= 0 && target.x() + target.width() <= destination.width &&
           target.y() + target.height() <= destination.height;
}

// The checks and the choice of sum width shared by both entries.
template <typename Rows>
bool Stretch(Rows& source, int width, int height, const PixelView& destination, const QRect& target,
             SourceTurn turn)
{
    if (destination.IsNull() || destination.bitsPerPixel != 24)
        return false;
    if (target.isEmpty() || !InsideOf(destination, target))
        return false;
    Geometry geometry{width, height, target.width(), target.height(), false};
    if (turn == SourceTurn::QuarterAnticlockwise) {
        // Source rows run down the turned picture's columns, right to left in source x.
        geometry.lengthA = target.height();
        geometry.lengthB = target.width();
        geometry.turned = true;
    }
    // Row sums must fit 32 bits (255 * width units at most) and weights 16 bits.
    if (geometry.sourceWidth <= 0 || geometry.sourceHeight <= 0 || geometry.sourceWidth > kRasterMaxSide ||
        geometry.sourceHeight > kRasterMaxSide || geometry.lengthA > 65535 || geometry.lengthB > 65535)
        return false;
    const uint64_t largestSum = 255ULL * uint64_t(geometry.sourceWidth) * uint64_t(geometry.sourceHeight);
    if (largestSum + largestSum / 255 < UINT32_MAX)
        Resample<uint32_t>(source, destination, target, geometry);
    else
        Resample<uint64_t>(source, destination, target, geometry);
    return true;
}

// A raster's rows, for Resample.
struct RasterRows {
    const PixelView& raster;
    const uchar* Row(int y) const { return raster.Row(y); }
};

// Virtual rows, for Resample.
struct SourceRows {
    RowSource& source;
    const uchar* Row(int y) const { return source.Row(y); }
};

} // namespace

bool StretchAreaAverage(const PixelView& source, const PixelView& destination, const QRect& target,
                        SourceTurn turn)
{
    if (source.IsNull() || !IsColourRaster(source))
        return false;
    RasterRows rows{source};
    return Stretch(rows, source.width, source.height, destination, target, turn);
}

bool StretchAreaAverage(RowSource& source, const PixelView& destination, const QRect& target, SourceTurn turn)
{
    SourceRows rows{source};
    return Stretch(rows, source.Width(), source.Height(), destination, target, turn);
}
