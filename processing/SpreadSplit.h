// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a double page (a picture wider than tall) is cut into its two pages.
//
// At the middle, unless a gutter is there: a band of even columns (each within a tolerance of
// its own tone for nearly all of its pixels: white paper, a dark binding shadow) crossing the
// middle fifth of the picture. Then the cut is at the middle of the gutter nearest the centre.

#include <QRect>
#include <utility>

#include "processing/GreyMap.h"
#include "settings/ProcessingOptions.h"

// The column at which the right half begins.
int SpreadCutColumn(const GreyMap& greys);

// The two halves in reading order: left then right for ltr, right then left for rtl.
std::pair<QRect, QRect> SpreadHalves(const GreyMap& greys, ReadingOrder order);
