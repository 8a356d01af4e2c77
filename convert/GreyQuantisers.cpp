// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/GreyQuantisers.h"

#include <array>
#include <utility>
#include <vector>

namespace {

constexpr double kLevelScale = 0.0625;
constexpr double kClamp = 255.0;
constexpr int kTopLevel = 15;

// Each weighted channel as a table: the product of a byte and its weight, rounded to double,
// is the same number whether looked up or multiplied, so the sum below is the grey formula.
struct GreyTables {
    std::array<double, 256> red{};
    std::array<double, 256> green{};
    std::array<double, 256> blue{};
};

constexpr GreyTables MakeGreyTables()
{
    GreyTables tables;
    for (int value = 0; value < 256; ++value) {
        tables.red[size_t(value)] = value * 0.299;
        tables.green[size_t(value)] = value * 0.587;
        tables.blue[size_t(value)] = value * 0.114;
    }
    return tables;
}

constexpr GreyTables kGrey = MakeGreyTables();

// pixel bytes B, G, R; the sum in the formula's order
inline double GreyAt(const uchar* pixel)
{
    return (kGrey.green[pixel[1]] + kGrey.red[pixel[2]]) + kGrey.blue[pixel[0]];
}

// 7/16 of an error, (7 * e) * 0.0625. Scaling by a power of two is exact, so this equals
// e * 0.4375 rounded once, except where the result would be subnormal; that one rounding keeps
// a multiply off the chain from one pixel to the next.
inline double SevenSixteenths(double e)
{
    if ((e < 0x1p-1000) & (e != 0.0)) [[unlikely]]
        return (7 * e) * kLevelScale;
    return e * 0.4375;
}

// One row of the diffusion. v is never negative (every error passed on is v - q >= 0), so
// floor(v * 0.0625) * 16 is int(v) with its low four bits cleared. The shares of the pixels
// below are kept in registers and stored once complete, each receiving its additions in the
// same order as in place.
template <bool HasRowBelow> void DiffuseRow(double* row, double* below, int width, uchar* out)
{
    double carry = 0.0; // 7/16 of the left neighbour's error
    double pendingLeft = 0.0;
    double pendingHere = HasRowBelow ? below[0] : 0.0;
    for (int x = 0; x < width; ++x) {
        const double v = row[x] + carry;
        int level;
        double q;
        if (v < kClamp) {
            const int whole = int(v);
            level = whole >> 4;
            q = double(whole & ~15);
        } else {
            level = kTopLevel;
            q = kClamp;
        }
        const double e = v - q;
        out[x] = uchar(level);
        carry = SevenSixteenths(e);
        if constexpr (HasRowBelow) {
            if (x > 0)
                below[x - 1] = pendingLeft + (3 * e) * kLevelScale;
            pendingLeft = pendingHere + (5 * e) * kLevelScale;
            if (x + 1 < width)
                pendingHere = below[x + 1] + e * kLevelScale;
        }
    }
    if constexpr (HasRowBelow)
        below[width - 1] = pendingLeft;
}

} // namespace

void QuantiseDirect(const PixelView& canvas, const PixelView& page)
{
    const int width = canvas.width;
    for (int y = 0; y < canvas.height; ++y) {
        const uchar* in = canvas.Row(y);
        uchar* out = page.Row(y);
        for (int x = 0; x < width; ++x)
            out[x] = uchar(int(GreyAt(in + 4 * qsizetype(x))) >> 4);
    }
}

void QuantiseDiffused(const PixelView& canvas, const PixelView& page)
{
    const int width = canvas.width;
    const int height = canvas.height;
    if (width <= 0 || height <= 0)
        return;
    // Only the row being quantised and the one below it are ever live, so two rows stand in
    // for the whole page's buffer: the row below gets its grey values just before the current
    // row passes errors into it, the same values and additions in the same order.
    std::vector<double> rows(size_t(width) * 2);
    double* current = rows.data();
    double* below = current + width;
    auto fillGrey = [width](const uchar* in, double* grey) {
        for (int x = 0; x < width; ++x)
            grey[x] = GreyAt(in + 4 * qsizetype(x));
    };
    fillGrey(canvas.Row(0), current);
    for (int y = 0; y < height; ++y) {
        if (y + 1 < height) {
            fillGrey(canvas.Row(y + 1), below);
            DiffuseRow<true>(current, below, width, page.Row(y));
        } else {
            DiffuseRow<false>(current, nullptr, width, page.Row(y));
        }
        std::swap(current, below);
    }
}

void DiffuseGreyBuffer(double* buffer, int width, int height, uchar* levels, qsizetype levelsStride)
{
    if (width <= 0)
        return;
    for (int y = 0; y < height; ++y) {
        double* row = buffer + size_t(y) * size_t(width);
        uchar* out = levels + y * levelsStride;
        if (y + 1 < height)
            DiffuseRow<true>(row, row + width, width, out);
        else
            DiffuseRow<false>(row, nullptr, width, out);
    }
}
