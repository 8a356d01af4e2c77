// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// JPEG and PNG decoded with their libraries directly (libjpeg-turbo, libpng, libdeflate), straight
// into the raster layouts of Raster.h, with the same pixels Qt's image plugins give for the same
// file: what the decoders (JpegDecoding.h, PngDecoding.h) answer, and the rows they hand out.
//
// Qt's plugins decode with the same libraries and the same settings (accurate integer IDCT,
// fancy upsampling, no gamma); these decoders only leave out Qt's plugin probing, the extra
// buffers and the format conversion pass. What they do not take on as Qt would (CMYK JPEGs)
// they leave to Qt (kLeftToQt), and the caller hands the file to Qt. Every PNG is read here.
//
// The size a file claims is checked against the decode limits before any pixel memory is
// allocated. A file whose data is broken or ends before the picture does is Damaged.

#include <optional>

#include "imaging/RasterLoadError.h"
#include "imaging/RowSource.h"

// What a direct decoder made of a file: the load's result in the one vocabulary of picture
// failures (None: image holds the picture, Format_RGB32, or Format_ARGB32 straight with alpha),
// or kLeftToQt for a kind these decoders leave to Qt (nothing was decided about the file).
// NotAPicture: the header cannot be read; Damaged: the header reads, the data does not (broken,
// or ends early); TooLarge: beyond the decode limits, or no memory for the picture.
using DirectResult = std::optional<RasterLoadError>;
inline constexpr std::nullopt_t kLeftToQt = std::nullopt;

// A picture as its rows are decoded, for the stretch: no frame of the whole picture.
// Finish, called after the rows, says whether they were whole (None) or Damaged. The data must
// outlive the stream.
class StreamedPicture : public RowSource {
public:
    virtual RasterLoadError Finish() = 0;
};
