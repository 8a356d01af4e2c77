// SPDX-License-Identifier: GPL-3.0-or-later
#include "processing/ContentCrop.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace {

struct Strength {
    Evenness margin; // what a margin line may hold
    double darkLoss; // the share of dark pixels a crop may leave out
};

constexpr std::array<Strength, 4> kStrengths{{
    {{10, 0.002}, 0.005},
    {{16, 0.005}, 0.01},
    {{24, 0.01}, 0.02},
    {{32, 0.02}, 0.04},
}};

// Kept around the content, as a share of the picture's width and height.
constexpr double kBorder = 0.02;
// A band of marks taken for a page number: at most this thin, within this reach of its edge,
// with at least this much paper between it and the content (shares of the side across it).
constexpr double kMarkThickness = 0.04;
constexpr double kMarkReach = 0.15;
constexpr double kMarkGap = 0.01;
// Bands skipped at one edge at most (a number and a speck line).
constexpr int kMarksPerEdge = 2;

// Lines from one edge inward: line i is even or not.
template <typename IsEven> int FirstContentLine(int count, bool numbers, IsEven isEven)
{
    int line = 0;
    auto skipMargin = [&] {
        while (line < count && isEven(line))
            ++line;
    };
    skipMargin();
    if (!numbers)
        return line;
    const int thickest = std::max(1, int(count * kMarkThickness));
    const int reach = int(count * kMarkReach);
    const int gap = std::max(2, int(count * kMarkGap));
    for (int mark = 0; mark < kMarksPerEdge && line < reach; ++mark) {
        int end = line;
        while (end < count && !isEven(end))
            ++end;
        if (end - line > thickest)
            break;
        int paper = end;
        while (paper < count && isEven(paper))
            ++paper;
        if (paper - end < gap || paper >= count)
            break;
        line = paper;
    }
    return line;
}

} // namespace

namespace {

// The content's bounds and the rectangle kept around them; nothing when nothing is to be cropped.
struct Found {
    QRect content;
    QRect kept;
};

std::optional<Found> FindContent(const GreyMap& greys, CropMode mode, int strength)
{
    const int width = greys.Width();
    const int height = greys.Height();
    const QRect whole(0, 0, width, height);
    if (mode == CropMode::Off || width < 3 || height < 3)
        return std::nullopt;
    const Strength& s = kStrengths[size_t(std::clamp(strength, kCropStrengthMin, kCropStrengthMax))];
    const int paper = PaperTone(greys);
    const bool numbers = mode == CropMode::Numbers;

    const int top = FirstContentLine(height, numbers,
                                     [&](int i) { return RowIsEven(greys, i, 0, width, paper, s.margin); });
    if (top >= height)
        return std::nullopt; // blank
    const int bottom = height - 1 - FirstContentLine(height, numbers, [&](int i) {
                           return RowIsEven(greys, height - 1 - i, 0, width, paper, s.margin);
                       });
    const int left = FirstContentLine(
        width, numbers, [&](int i) { return ColumnIsEven(greys, i, top, bottom + 1, paper, s.margin); });
    const int right = width - 1 - FirstContentLine(width, numbers, [&](int i) {
                          return ColumnIsEven(greys, width - 1 - i, top, bottom + 1, paper, s.margin);
                      });
    if (bottom < top || right < left)
        return std::nullopt;

    const int borderX = int(std::lround(width * kBorder));
    const int borderY = int(std::lround(height * kBorder));
    const QRect content(QPoint(left, top), QPoint(right, bottom));
    const QRect kept = content.adjusted(-borderX, -borderY, borderX, borderY).intersected(whole);
    if (kept == whole)
        return std::nullopt;

    // Dark pixels are content beyond doubt; a crop that leaves out more than a few is wrong.
    const int darkBelow = paper - 2 * s.margin.tolerance;
    qint64 dark = 0;
    qint64 darkKept = 0;
    for (int y = 0; y < height; ++y) {
        const uchar* row = greys.Row(y);
        const bool rowKept = y >= kept.top() && y <= kept.bottom();
        for (int x = 0; x < width; ++x) {
            if (row[x] < darkBelow) {
                ++dark;
                darkKept += rowKept && x >= kept.left() && x <= kept.right();
            }
        }
    }
    if (dark > 0 && double(dark - darkKept) > s.darkLoss * double(dark))
        return std::nullopt;
    return Found{content, kept};
}

} // namespace

QRect CropRect(const GreyMap& greys, CropMode mode, int strength)
{
    const std::optional<Found> found = FindContent(greys, mode, strength);
    return found ? found->kept : QRect(0, 0, greys.Width(), greys.Height());
}

std::optional<QRect> ContentBounds(const GreyMap& greys, CropMode mode, int strength)
{
    const std::optional<Found> found = FindContent(greys, mode, strength);
    return found ? std::optional<QRect>(found->content) : std::nullopt;
}
