// SPDX-License-Identifier: GPL-3.0-or-later
#include "processing/DiffusionKernels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace {

// Turns a buffer of greys into levels 0..15, by error diffusion or against a fixed threshold
// matrix. For diffusion, a table of shares and its divisor are picked once, then each pixel is
// quantised and its error is added to neighbours in the same buffer. Those shares point ahead in
// the row or to rows below, so a pixel has received all its errors by the time it is read; the
// visiting order must keep to that. The ordered way leaves the buffer alone and treats each pixel
// by itself.
struct Share {
    int dx;
    int dy;
    int weight;
};

// The span only refers to one of the constant tables below, so a Kernel is cheap to return and
// owns nothing.
struct Kernel {
    std::span<const Share> shares;
    double divisor;
};

// The weights add up to the divisor KernelOf pairs with them, 7 + 3 + 5 + 1 = 16, so away from the
// page's edges the whole error is passed on.
constexpr std::array<Share, 4> kFloydSteinberg{{{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}}};
constexpr std::array<Share, 6> kAtkinson{{{1, 0, 1}, {2, 0, 1}, {-1, 1, 1}, {0, 1, 1}, {1, 1, 1}, {0, 2, 1}}};
constexpr std::array<Share, 3> kSierraLite{{{1, 0, 2}, {-1, 1, 1}, {0, 1, 1}}};
constexpr std::array<Share, 12> kStucki{{{1, 0, 8},
                                         {2, 0, 4},
                                         {-2, 1, 2},
                                         {-1, 1, 4},
                                         {0, 1, 8},
                                         {1, 1, 4},
                                         {2, 1, 2},
                                         {-2, 2, 1},
                                         {-1, 2, 2},
                                         {0, 2, 4},
                                         {1, 2, 2},
                                         {2, 2, 1}}};

Kernel KernelOf(DiffusionKernel kernel)
{
    switch (kernel) {
    case DiffusionKernel::Atkinson:
        return {kAtkinson, 8.0};
    case DiffusionKernel::SierraLite:
        return {kSierraLite, 4.0};
    case DiffusionKernel::Stucki:
        return {kStucki, 42.0};
    // Bayer has no shares; it ends up with the Floyd-Steinberg table, so any value gives a usable
    // kernel.
    case DiffusionKernel::FloydSteinberg:
    case DiffusionKernel::Bayer:
        break;
    }
    return {kFloydSteinberg, 16.0};
}

// The classic recursive 8 x 8 Bayer matrix, 0..63.
constexpr std::array<std::array<int, 8>, 8> kBayer{{{0, 32, 8, 40, 2, 34, 10, 42},
                                                    {48, 16, 56, 24, 50, 18, 58, 26},
                                                    {12, 44, 4, 36, 14, 46, 6, 38},
                                                    {60, 28, 52, 20, 62, 30, 54, 22},
                                                    {3, 35, 11, 43, 1, 33, 9, 41},
                                                    {51, 19, 59, 27, 49, 17, 57, 25},
                                                    {15, 47, 7, 39, 13, 45, 5, 37},
                                                    {63, 31, 55, 23, 61, 29, 53, 21}}};

} // namespace

void DiffuseWithKernel(double* buffer, int width, int height, DiffusionKernel kernel, bool serpentine,
                       uchar* levels, qsizetype levelsStride)
{
    if (width <= 0 || height <= 0)
        return;
    const Kernel weights = KernelOf(kernel);
    for (int y = 0; y < height; ++y) {
        const bool backwards = serpentine && (y % 2 == 1);
        const int step = backwards ? -1 : 1;
        double* row = buffer + qsizetype(y) * width;
        uchar* out = levels + y * levelsStride;
        for (int i = 0; i < width; ++i) {
            const int x = backwards ? width - 1 - i : i;
            const double v = row[x];
            // These defaults stand for v of 255 or more; the excess over 255 is still passed on as
            // error.
            int level = 15;
            double q = 255.0;
            if (v < 255.0) {
                // For v = 100 the level is 6 and q is 96, so the error is 4 and Floyd-Steinberg
                // hands 4 * 7 / 16 = 1.75 to the next pixel.
                level = int(v) >> 4;
                q = double(level * 16);
            }
            out[x] = uchar(level);
            const double e = v - q;
            if (e == 0.0)
                continue;
            for (const Share& share : weights.shares) {
                // In a backward row step is -1, so a share ahead lands at x - 1, the pixel visited
                // next.
                const int tx = x + share.dx * step;
                const int ty = y + share.dy;
                if (tx < 0 || tx >= width || ty >= height)
                    continue;
                buffer[qsizetype(ty) * width + tx] += (share.weight * e) / weights.divisor;
            }
        }
    }
}

void DitherOrdered(const double* buffer, int width, int height, uchar* levels, qsizetype levelsStride)
{
    for (int y = 0; y < height; ++y) {
        const double* row = buffer + qsizetype(y) * width;
        uchar* out = levels + y * levelsStride;
        const std::array<int, 8>& thresholds = kBayer[size_t(y % 8)];
        for (int x = 0; x < width; ++x) {
            // The half keeps t strictly between 0 and 1. A grey of 100 is 5.88 levels: matrix
            // values 0..7 give level 5 and the other 56 give 6, an average of 5.875.
            const double t = (thresholds[size_t(x % 8)] + 0.5) / 64.0;
            out[x] = uchar(std::clamp(int(std::floor(row[x] / 17.0 + t)), 0, 15));
        }
    }
}
