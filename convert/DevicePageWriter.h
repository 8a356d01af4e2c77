// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The device page file format: a standard uncompressed 4-bit BMP.
//
// 14-byte file header, 40-byte information header, 16-entry colour table (B, G, R, 0 with
// entry i = 17 * i), then the rows bottom-up, each ceil(width / 2) bytes padded to a multiple of
// four (300 bytes for a 600-pixel page), two pixels a byte with the left pixel in the high nibble.

#include <QByteArray>
#include <QImage>

#include "convert/DevicePageSize.h"
#include "imaging/PixelBuffer.h"

inline constexpr int kDevicePageLevels = 16;
inline constexpr int kDevicePageGreyStep = 17;

// The size of the page file of a width x height page.
qsizetype DevicePageFileSize(int width, int height);
// The page file of a 4-bit raster whose pixels are levels 0..15 (higher bits are dropped), into
// out, DevicePageFileSize bytes. Needs no Qt library.
void WriteDevicePage(const PixelView& levels, char* out);

// The BMP bytes of an indexed image whose pixels are levels 0..15 (higher bits are dropped).
inline QByteArray EncodeDevicePage(const QImage& levels)
{
    QByteArray file(DevicePageFileSize(levels.width(), levels.height()), Qt::Uninitialized);
    WriteDevicePage(PixelView{const_cast<uchar*>(levels.constBits()), levels.width(), levels.height(),
                              levels.bytesPerLine(), 4},
                    file.data());
    return file;
}
