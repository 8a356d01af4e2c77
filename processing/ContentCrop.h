// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finding what of a page is content, tolerantly, for cropping its margins away.
//
// The paper is the most common tone of the picture's outer frame. A row or column at an edge is
// margin while nearly all of its pixels are within a tolerance of the paper (JPEG noise, a speck
// or two, a grey scan all stay margin); the content is what lies within the margins. With
// CropMode::Numbers a thin band of marks near an edge with paper behind it (a page number, a
// line of specks) is taken as margin too. Nothing that is content is cut: a border of 2 % of the
// picture's size stays around what is kept, and a crop that would lose more than a share of the
// picture's dark pixels (those well darker than the paper) is not made.
//
// The strength (0..3) widens the tolerance and the share of stray pixels a margin may hold,
// and the share of dark pixels a crop may lose.

#include <QRect>
#include <optional>

#include "processing/GreyMap.h"
#include "settings/ProcessingOptions.h"

// The rectangle of the picture to keep; the whole picture when nothing is to be cropped (mode
// Off, a blank page, a crop that would lose content).
QRect CropRect(const GreyMap& greys, CropMode mode, int strength);

// The content itself, without the border: nothing for mode Off, a blank page, or a crop that
// would lose content (the caller adds a border of its own).
std::optional<QRect> ContentBounds(const GreyMap& greys, CropMode mode, int strength);
