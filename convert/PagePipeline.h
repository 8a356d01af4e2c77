#pragma once
// The converter's steps after decoding, for callers that hold the picture already.

#include <QString>

#include "convert/PageConverter.h"
#include "convert/Raster.h"

// Turns (if landscape), copies or fits, greys, quantises and writes source as a device page.
ConvertOutcome ConvertLoadedPicture(const Raster& source, const QString& pagePath, int dither,
                                    PageWrite write = PageWrite::Replace);
