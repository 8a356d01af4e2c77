// SPDX-License-Identifier: GPL-3.0-or-later
#include "processing/SpreadSplit.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The gutter is looked for this far either side of the middle, as a share of the width.
constexpr double kGutterReach = 0.1;
// A gutter column: within this many greys of its own tone for all but this share of its pixels.
constexpr Evenness kGutterEvenness{12, 0.01};

} // namespace

int SpreadCutColumn(const GreyMap& greys)
{
    const int width = greys.Width();
    const int height = greys.Height();
    const int middle = width / 2;
    if (width < 2 || height < 1)
        return middle;
    const int reach = int(width * kGutterReach);
    const int from = std::max(1, middle - reach);
    const int to = std::min(width - 1, middle + reach);
    // The run of even columns whose middle is nearest the picture's middle.
    int best = -1;
    int runStart = -1;
    auto closeRun = [&](int end) {
        if (runStart < 0)
            return;
        const int centre = (runStart + end) / 2;
        if (best < 0 || std::abs(centre - middle) < std::abs(best - middle))
            best = centre;
        runStart = -1;
    };
    for (int x = from; x < to; ++x) {
        if (ColumnIsEven(greys, x, 0, height, ColumnTone(greys, x), kGutterEvenness)) {
            if (runStart < 0)
                runStart = x;
        } else {
            closeRun(x);
        }
    }
    closeRun(to);
    return best < 0 ? middle : best;
}

std::pair<QRect, QRect> SpreadHalves(const GreyMap& greys, ReadingOrder order)
{
    const int cut = SpreadCutColumn(greys);
    const QRect left(0, 0, cut, greys.Height());
    const QRect right(cut, 0, greys.Width() - cut, greys.Height());
    return order == ReadingOrder::LeftToRight ? std::pair{left, right} : std::pair{right, left};
}
