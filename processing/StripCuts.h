// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Cutting a long vertical strip (a web comic) into pages at the gaps between its panels.
//
// A picture is a strip when, fitted to the page's width, it is taller than 2.5 pages. A page of
// it is then the page's height at that width (pageRows rows of the picture). Each cut is placed in
// the longest run of even rows (a gap: each row within a tolerance of its own tone for nearly
// all of its pixels) in the last quarter of the page, at the run's middle; so no piece is longer
// than a page. Where the last quarter has no gap the cut goes through the content at the page's
// end, and the next piece starts a little above it (an overlap of 3 % of a page), so that a line
// cut in two can be read on either page.

#include <QSize>
#include <vector>

#include "processing/GreyMap.h"

// The rows of the picture that one page of size page takes at the page's width.
int StripPageRows(int pictureWidth, const QSize& page);

// True when a picture of this size is a strip on pages of size page.
bool IsStrip(int width, int height, const QSize& page);

struct StripPiece {
    int top = 0;
    int rows = 0;
};

// The pieces, top to bottom; one piece (the whole picture) when it is no strip.
std::vector<StripPiece> StripPieces(const GreyMap& greys, const QSize& page);
