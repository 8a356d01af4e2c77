// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decoding a picture held in memory (an archive's entry), with the converter's size limits.
//
// HEIF and AVIF go through libheif, everything else through the converter's own decoders
// (Raster::LoadBytes), exactly as a picture file would: the claimed size checked before
// decoding, the orientation applied, pixels in the raster layouts.

#include <QByteArray>

#include "imaging/Raster.h"

RasterLoadError LoadPictureBytes(const QByteArray& bytes, Raster& raster);
