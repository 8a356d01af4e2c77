#include "convert/GreyQuantisers.h"

#include <vector>

namespace {

constexpr double kLevelScale = 0.0625;
constexpr double kLevelStep = 16.0;
constexpr double kClamp = 255.0;
constexpr int kTopLevel = 15;

inline double GreyAt(const uchar* pixel)
{
    return GreyValue(pixel[0], pixel[1], pixel[2]);
}

}  // namespace

void QuantiseDirect(const Raster& canvas, Raster& page)
{
    const int width = canvas.Width();
    for (int y = 0; y < canvas.Height(); ++y) {
        const uchar* in = canvas.Row(y);
        uchar* out = page.Row(y);
        for (int x = 0; x < width; ++x)
            out[x] = uchar(int(GreyAt(in + 4 * x)) / 16);
    }
}

void QuantiseDiffused(const Raster& canvas, Raster& page)
{
    const int width = canvas.Width();
    const int height = canvas.Height();
    std::vector<double> buffer(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const uchar* in = canvas.Row(y);
        double* grey = buffer.data() + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x)
            grey[x] = GreyAt(in + 4 * x);
    }
    DiffuseGreyBuffer(buffer.data(), width, height, page.Row(0), page.BytesPerLine());
}

void DiffuseGreyBuffer(double* buffer, int width, int height, uchar* levels, qsizetype levelsStride)
{
    for (int y = 0; y < height; ++y) {
        double* row = buffer + size_t(y) * size_t(width);
        double* below = y + 1 < height ? row + width : nullptr;
        uchar* out = levels + y * levelsStride;
        for (int x = 0; x < width; ++x) {
            const double v = row[x];
            double q;
            int level;
            if (v < kClamp) {
                // v is never negative (every error passed on is v - q >= 0), so truncation is floor.
                level = int(v * kLevelScale);
                q = level * kLevelStep;
            } else {
                level = kTopLevel;
                q = kClamp;
            }
            const double e = v - q;
            if (below) {
                if (x > 0)
                    below[x - 1] += (3 * e) * kLevelScale;
                below[x] += (5 * e) * kLevelScale;
                if (x + 1 < width)
                    below[x + 1] += e * kLevelScale;
            }
            out[x] = uchar(level);
            if (x + 1 < width)
                row[x + 1] += (7 * e) * kLevelScale;
        }
    }
}
