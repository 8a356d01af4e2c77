// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The converter's steps after decoding, for callers that hold the picture already.

#include <QString>

#include "convert/PageConverter.h"
#include "imaging/Raster.h"
#include "settings/ProcessingOptions.h"

// Turns (if landscape), copies or fits, greys and quantises source, and puts the page file's bytes
// (a whole device page BMP) in pageBytes: for callers that decide where and when the page lands.
// Needs no file system. options: the tone and the quantiser (ToneCurve.h, DiffusionKernels.h);
// the picture's shape is the caller's (PageShaping.h). The defaults are the page rule exactly.
ConvertOutcome EncodeLoadedPicture(const Raster& source, int dither, QByteArray& pageBytes,
                                   const ProcessingOptions& options = {});

// The page rule in its two halves, for a caller that keeps the canvas between them (the live
// preview re-runs only the second when the tone or the quantiser changes). DrawPageCanvas turns,
// copies or fits source onto a new white 600 x 700 canvas, area receiving the part the picture
// covers; false when there is no memory or the picture cannot be drawn. QuantisePageCanvas greys
// and quantises it into a new 4-bit page raster.
bool DrawPageCanvas(const Raster& source, Raster& canvas, QRect& area);
ConvertOutcome QuantisePageCanvas(const Raster& canvas, int dither, const ProcessingOptions& options,
                                  const QRect& area, Raster& page);

// A picture file made into a device page's bytes: streamed from its decoder where it can be (a
// JPEG or PNG that is stretched), otherwise decoded whole; the same page and the same refusals
// as ConvertPicture. options as for EncodeLoadedPicture.
ConvertOutcome EncodePictureFile(const QString& sourcePath, int dither, QByteArray& pageBytes,
                                 const ProcessingOptions& options = {});
