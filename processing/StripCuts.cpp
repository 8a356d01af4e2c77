// SPDX-License-Identifier: GPL-3.0-or-later
#include "processing/StripCuts.h"

#include <algorithm>

namespace {

constexpr double kStripPages = 2.5;
// The part of a page, from its end back, in which a gap is looked for.
constexpr double kSearchShare = 0.25;
constexpr double kOverlapShare = 0.03;
constexpr Evenness kGapEvenness{10, 0.005};

} // namespace

// A picture 300 wide on a 600 x 700 page gives 300 * 700 / 600 = 350 rows. The 64-bit product
// cannot overflow, and a page width of 0 divides by 1.
int StripPageRows(int pictureWidth, const QSize& page)
{
    return std::max(1, int(qint64(pictureWidth) * page.height() / std::max(1, page.width())));
}

bool IsStrip(int width, int height, const QSize& page)
{
    // Compared without rounding to whole rows: at 300 wide on a 600 x 700 page, 875 rows give
    // 1750, which is not above 2.5 * 700, while 876 give 1752.
    return width > 0 && double(height) * page.width() / width > kStripPages * page.height();
}

std::vector<StripPiece> StripPieces(const GreyMap& greys, const QSize& page)
{
    const int width = greys.Width();
    const int height = greys.Height();
    if (!IsStrip(width, height, page))
        return {{0, height}};
    const int pageRows = StripPageRows(width, page);
    const int searchRows = std::max(1, int(pageRows * kSearchShare));
    const int overlap = std::max(1, int(pageRows * kOverlapShare));
    std::vector<char> even(size_t(height), -1); // -1 not measured yet
    auto isEven = [&](int y) {
        char& known = even[size_t(y)];
        if (known < 0)
            known = RowIsEven(greys, y, 0, width, RowTone(greys, y), kGapEvenness) ? 1 : 0;
        return known == 1;
    };

    std::vector<StripPiece> pieces;
    int top = 0;
    while (height - top > pageRows) {
        const int end = top + pageRows; // the first row that would not fit
        int bestStart = -1;
        int bestLength = 0;
        int runStart = -1;
        // y runs on to end itself, which is not measured but closes a run that reaches the
        // window's last row.
        for (int y = end - searchRows; y <= end; ++y) {
            if (y < end && isEven(y)) {
                if (runStart < 0)
                    runStart = y;
                continue;
            }
            // With >= the lower of two equally long gaps wins, which leaves the fuller page.
            if (runStart >= 0 && y - runStart >= bestLength) {
                bestStart = runStart;
                bestLength = y - runStart;
            }
            runStart = -1;
        }
        if (bestStart >= 0) {
            // A gap at rows 300 to 319 is cut at 310, so both pieces keep half of it.
            const int cut = bestStart + bestLength / 2;
            pieces.push_back({top, cut - top});
            top = cut;
        } else {
            pieces.push_back({top, pageRows});
            // With 350 rows a page the overlap is 10: a piece from 1510 ends before 1860 and the
            // next starts at 1850.
            top = end - overlap;
        }
    }
    // The loop stops once the rest fits a page, and each new top lies above the last row, so this
    // piece is never empty.
    pieces.push_back({top, height - top});
    return pieces;
}
