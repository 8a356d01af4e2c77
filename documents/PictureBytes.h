#pragma once
// Decoding a picture held in memory (an archive's entry), with the converter's size limits.
//
// Qt's image plugins read it, the claimed size checked before decoding; HEIF and AVIF go
// through libheif. The orientation tag is applied, as for a picture file. Pixels come out in
// the raster layouts (RGB32, or ARGB32 with straight alpha).

#include <QByteArray>

#include "convert/Raster.h"

RasterLoadError LoadPictureBytes(const QByteArray& bytes, Raster& raster);
