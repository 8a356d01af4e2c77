// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/FittedSize.h"

#include <algorithm>
#include <cmath>

#include "convert/PageGeometry.h"

namespace {

// The converter's fitting rule works on whole pixels; a page is measured in this many of them
// along its longer side, which keeps its proportions far beyond what the page can show.
constexpr double kMeasure = 700000000.0;

int Measured(double length, double scale)
{
    return std::max(1, int(std::lround(length * scale)));
}

} // namespace

QSize FittedSize(double width, double height)
{
    if (!(width > 0) || !(height > 0))
        return QSize(1, 1);
    const bool landscape = width > height;
    const double uprightWidth = landscape ? height : width;
    const double uprightHeight = landscape ? width : height;
    const double scale = kMeasure / std::max(uprightWidth, uprightHeight);
    const QRect target = FitTarget(Measured(uprightWidth, scale), Measured(uprightHeight, scale));
    const int fittedWidth = std::max(1, target.width());
    const int fittedHeight = std::max(1, target.height());
    return landscape ? QSize(fittedHeight, fittedWidth) : QSize(fittedWidth, fittedHeight);
}

QSize HalvesFittedSize(double width, double height)
{
    const QSize half = FittedSize(width / 2, height);
    return QSize(2 * half.width(), half.height());
}
