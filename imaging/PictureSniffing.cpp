// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/PictureSniffing.h"

#include <cstring>

#include "imaging/JpegDecoding.h"
#include "imaging/Raster.h"

// Recognises JPEG and PNG by their signature bytes and reads the claimed size without decoding;
// HeaderSize picks the parser through SniffFormat and writes a PNG's size only once it passes
// WithinDecodeLimits.
SniffedFormat SniffFormat(const uchar* data, std::size_t size)
{
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return SniffedFormat::Jpeg;
    if (size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0)
        return SniffedFormat::Png;
    return SniffedFormat::Other;
}

bool WithinDecodeLimits(qint64 width, qint64 height)
{
    // Two PNG sides near 2^32 would overflow the 64-bit product, so the side tests must
    // short-circuit before it.
    return width <= kRasterMaxSide && height <= kRasterMaxSide && width * height <= kRasterMaxPixels;
}

bool HeaderSize(const uchar* data, std::size_t size, int& width, int& height)
{
    switch (SniffFormat(data, size)) {
    case SniffedFormat::Jpeg:
        return JpegHeaderSize(data, size, width, height);
    case SniffedFormat::Png: {
        // Height ends at byte 24: signature 8, chunk length 4, type 4, width 4, height 4.
        if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0)
            return false;
        const auto big32 = [](const uchar* at) {
            return quint32(at[0]) << 24 | quint32(at[1]) << 16 | quint32(at[2]) << 8 | quint32(at[3]);
        };
        const quint32 w = big32(data + 16);
        const quint32 h = big32(data + 20);
        if (w == 0 || h == 0 || !WithinDecodeLimits(w, h))
            return false;
        width = int(w);
        height = int(h);
        return true;
    }
    case SniffedFormat::Other:
        break;
    }
    return false;
}
