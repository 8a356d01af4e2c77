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

// A picture file made into a device page's bytes: streamed from its decoder where it can be (a
// JPEG or PNG that is stretched), otherwise decoded whole; the same page and the same refusals
// as ConvertPicture. options as for EncodeLoadedPicture.
ConvertOutcome EncodePictureFile(const QString& sourcePath, int dither, QByteArray& pageBytes,
                                 const ProcessingOptions& options = {});
