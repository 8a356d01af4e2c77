// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ShapePictures: the pictures one source picture becomes before the page rule fits each of them.
//
// In this order: a picture wider than tall is split into its halves in reading order
// (SpreadHandling::Split), or kept whole and followed by its halves (Both); each picture's
// margins are then cropped (CropMode); a picture that is then a long strip is cut into pieces at
// its panel gaps (strips). With the default options the one picture is the source itself,
// untouched, so the page rule sees exactly what it always saw.
//
// The pictures share the source's pixels where they are the whole of it; a part is a copy.

#include <QSize>
#include <vector>

#include "imaging/Raster.h"
#include "settings/ProcessingOptions.h"

// page: the size of the page the pictures are fitted to (the strip rule measures by it).
std::vector<Raster> ShapePictures(const Raster& source, const ProcessingOptions& options, const QSize& page);
