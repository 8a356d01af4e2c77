/*
 * Tells JPEG and PNG apart by their leading bytes and bounds a picture's claimed size.
 */
#include <cstring>

#include "convert/DirectDecoding.h"
#include "convert/Raster.h"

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
    // The side tests short-circuit, so two huge 32-bit claims are never multiplied past qint64.
    return width <= kRasterMaxSide && height <= kRasterMaxSide && width * height <= kRasterMaxPixels;
}
