#include "convert/AreaResampler.h"

#include <cstdint>
#include <vector>

namespace {

// One destination pixel along one axis: the source pixels first..last it covers (in source
// memory order), the units of first and of last inside it, every pixel between counting whole.
struct Span {
    int first;
    int last;
    uint32_t firstWeight;
    uint32_t lastWeight;
};

// Spans for a source of sourceLength pixels onto destinationLength pixels. With reversed, the
// destination axis runs against the source's memory order (the turned picture's y').
std::vector<Span> BuildSpans(int sourceLength, int destinationLength, bool reversed)
{
    const int64_t s = sourceLength;
    const int64_t d = destinationLength;
    std::vector<Span> spans(static_cast<size_t>(destinationLength));
    for (int64_t j = 0; j < d; ++j) {
        const int64_t low = j * s;
        const int64_t high = (j + 1) * s;
        Span span;
        span.first = int(low / d);
        span.last = int((high - 1) / d);
        if (span.first == span.last) {
            span.firstWeight = uint32_t(s);
            span.lastWeight = 0;
        } else {
            span.firstWeight = uint32_t((span.first + 1) * d - low);
            span.lastWeight = uint32_t(high - int64_t(span.last) * d);
        }
        if (reversed) {
            const Span turned = span;
            span.first = sourceLength - 1 - turned.last;
            span.last = sourceLength - 1 - turned.first;
            span.firstWeight = turned.lastWeight;
            span.lastWeight = turned.firstWeight;
            if (span.first == span.last)
                span.firstWeight = turned.firstWeight;
        }
        spans[size_t(j)] = span;
    }
    return spans;
}

// Reduces one source row along its length: out gets 3 sums (B, G, R) per span, each the
// weighted sum over the span's pixels in units of the row's axis.
void ReduceRow(const uchar* row, const std::vector<Span>& spans, uint32_t interiorWeight, uint32_t* out)
{
    for (const Span& span : spans) {
        const uchar* first = row + 4 * span.first;
        uint32_t blue = first[0] * span.firstWeight;
        uint32_t green = first[1] * span.firstWeight;
        uint32_t red = first[2] * span.firstWeight;
        if (span.last != span.first) {
            uint32_t innerBlue = 0;
            uint32_t innerGreen = 0;
            uint32_t innerRed = 0;
            const uchar* last = row + 4 * span.last;
            for (const uchar* pixel = first + 4; pixel < last; pixel += 4) {
                innerBlue += pixel[0];
                innerGreen += pixel[1];
                innerRed += pixel[2];
            }
            blue += innerBlue * interiorWeight + last[0] * span.lastWeight;
            green += innerGreen * interiorWeight + last[1] * span.lastWeight;
            red += innerRed * interiorWeight + last[2] * span.lastWeight;
        }
        out[0] = blue;
        out[1] = green;
        out[2] = red;
        out += 3;
    }
}

// Divides by total with rounding to nearest, halves up; exact for sums below 2^52.
class RoundedDivider {
public:
    explicit RoundedDivider(uint64_t total) : m_total(total), m_half(total / 2), m_inverse(1.0 / double(total)) {}
    uchar operator()(uint64_t sum) const
    {
        const uint64_t numerator = sum + m_half;
        // The floating estimate is off by at most one; the integer checks settle it exactly.
        uint64_t quotient = uint64_t(double(numerator) * m_inverse);
        if (quotient * m_total > numerator)
            --quotient;
        else if ((quotient + 1) * m_total <= numerator)
            ++quotient;
        return uchar(quotient);
    }

private:
    uint64_t m_total;
    uint64_t m_half;
    double m_inverse;
};

struct Geometry {
    int sourceWidth;
    int sourceHeight;
    // Along a source row (axis A) and across rows (axis B), in destination pixels.
    int lengthA;
    int lengthB;
    bool turned;
};

template <typename Sum>
void Resample(const Raster& source, Raster& destination, const QRect& target, const Geometry& g)
{
    const std::vector<Span> spansA = BuildSpans(g.sourceWidth, g.lengthA, g.turned);
    const std::vector<Span> spansB = BuildSpans(g.sourceHeight, g.lengthB, false);
    const uint32_t interiorA = uint32_t(g.lengthA);
    const uint32_t interiorB = uint32_t(g.lengthB);
    const RoundedDivider divide(uint64_t(g.sourceWidth) * uint64_t(g.sourceHeight));

    const size_t values = size_t(g.lengthA) * 3;
    std::vector<uint32_t> reduced(values);
    std::vector<Sum> sums(values);
    int reducedRow = -1;

    for (int j = 0; j < g.lengthB; ++j) {
        const Span& spanB = spansB[size_t(j)];
        std::fill(sums.begin(), sums.end(), Sum(0));
        for (int k = spanB.first; k <= spanB.last; ++k) {
            if (k != reducedRow) {
                ReduceRow(source.Row(k), spansA, interiorA, reduced.data());
                reducedRow = k;
            }
            const uint32_t weight =
                k == spanB.first ? spanB.firstWeight : (k == spanB.last ? spanB.lastWeight : interiorB);
            for (size_t v = 0; v < values; ++v)
                sums[v] += Sum(reduced[v]) * Sum(weight);
        }
        if (!g.turned) {
            uchar* out = destination.Row(target.y() + j) + 4 * target.x();
            for (int i = 0; i < g.lengthA; ++i) {
                out[0] = divide(sums[3 * size_t(i)]);
                out[1] = divide(sums[3 * size_t(i) + 1]);
                out[2] = divide(sums[3 * size_t(i) + 2]);
                out[3] = 0xFF;
                out += 4;
            }
        } else {
            // Source row k is turned column k: this pass fills destination column target.x() + j.
            const int column = 4 * (target.x() + j);
            for (int i = 0; i < g.lengthA; ++i) {
                uchar* out = destination.Row(target.y() + i) + column;
                out[0] = divide(sums[3 * size_t(i)]);
                out[1] = divide(sums[3 * size_t(i) + 1]);
                out[2] = divide(sums[3 * size_t(i) + 2]);
                out[3] = 0xFF;
            }
        }
    }
}

bool IsColourRaster(const Raster& raster)
{
    const int bits = raster.BitsPerPixel();
    return bits == 24 || bits == 32;
}

}  // namespace

bool StretchAreaAverage(const Raster& source, Raster& destination, const QRect& target, SourceTurn turn)
{
    if (source.IsNull() || destination.IsNull() || !IsColourRaster(source) || destination.BitsPerPixel() != 24)
        return false;
    if (target.isEmpty() || !QRect(0, 0, destination.Width(), destination.Height()).contains(target))
        return false;
    Geometry geometry{source.Width(), source.Height(), target.width(), target.height(), false};
    if (turn == SourceTurn::QuarterAnticlockwise) {
        // Source rows run down the turned picture's columns, right to left in source x.
        geometry.lengthA = target.height();
        geometry.lengthB = target.width();
        geometry.turned = true;
    }
    // Row sums must fit 32 bits: 255 * width units at most.
    if (geometry.sourceWidth > kRasterMaxSide || geometry.sourceHeight > kRasterMaxSide)
        return false;
    const uint64_t largestSum = 255ULL * uint64_t(geometry.sourceWidth) * uint64_t(geometry.sourceHeight);
    if (largestSum + largestSum / 255 < UINT32_MAX)
        Resample<uint32_t>(source, destination, target, geometry);
    else
        Resample<uint64_t>(source, destination, target, geometry);
    return true;
}

bool StretchAreaAverage(const Raster& source, Raster& destination, const QRect& target)
{
    return StretchAreaAverage(source, destination, target, SourceTurn::None);
}
