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

inline constexpr int kDevicePageLevels = 16;
inline constexpr int kDevicePageGreyStep = 17;

// The BMP bytes of an indexed image whose pixels are levels 0..15 (higher bits are dropped).
QByteArray EncodeDevicePage(const QImage& levels);
