// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// HEIC, HEIF and AVIF photos, decoded by libheif with the converter's size limits.
//
// The primary image is taken, upright: libheif applies the file's own rotation and mirroring
// (which is where HEIF keeps a photo's orientation), so nothing is turned again afterwards.
// Pixels come out as the converter's rasters hold them: RGB32, or ARGB32 (straight alpha) when
// the photo has an alpha channel. Deeper photos (10-bit) are brought to 8 bits.

#include <QByteArray>
#include <QString>

#include "imaging/Raster.h"

// True when head (at least the first 12 bytes of a file) begins a HEIF or AVIF file.
bool LooksLikeHeif(const QByteArray& head);
// True when path's first bytes begin a HEIF or AVIF file.
bool FileLooksLikeHeif(const QString& path);

// Files larger than this are no photo: refused unread.
inline constexpr qint64 kHeifFileMaxBytes = 256LL * 1024 * 1024;

// Refused as TooLarge before anything of the claimed size is allocated; Damaged when the file is
// HEIF but cannot be decoded. The file is opened once (a regular file only) and read whole.
RasterLoadError LoadHeifFile(const QString& path, Raster& raster);
RasterLoadError LoadHeifBytes(const QByteArray& bytes, Raster& raster);
