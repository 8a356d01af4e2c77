// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/PictureIntegrity.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

std::uint32_t Little16(const unsigned char* at)
{
    return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8;
}

std::uint32_t Little32(const unsigned char* at)
{
    return Little16(at) | Little16(at + 2) << 16;
}

std::uint32_t Big32(const unsigned char* at)
{
    return std::uint32_t(at[0]) << 24 | std::uint32_t(at[1]) << 16 | std::uint32_t(at[2]) << 8 | at[3];
}

// Walks RLE8 (nibbles false) or RLE4 codes; true when they stop before the picture is complete.
bool RleEndsEarly(const unsigned char* at, std::int64_t left, std::int64_t rows, bool nibbles)
{
    std::int64_t row = 0;
    while (left >= 2) {
        const unsigned count = at[0];
        const unsigned value = at[1];
        at += 2;
        left -= 2;
        if (count > 0)
            continue; // a run of count pixels
        if (value == 0) {
            if (++row >= rows)
                return false;
        } else if (value == 1) {
            return false; // end of picture
        } else if (value == 2) {
            if (left < 2)
                return true;
            row += at[1];
            at += 2;
            left -= 2;
            if (row >= rows)
                return false;
        } else {
            // value pixels as they are, padded to a whole number of 16-bit words
            std::int64_t bytes = nibbles ? (value + 1) / 2 : value;
            bytes += bytes & 1;
            if (left < bytes)
                return true;
            at += bytes;
            left -= bytes;
        }
    }
    return true;
}

bool BmpEndsEarly(const unsigned char* data, std::int64_t size)
{
    if (size < 26)
        return true;
    const std::int64_t offset = Little32(data + 10);
    const std::uint32_t headerSize = Little32(data + 14);
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t bits = 0;
    std::uint32_t compression = 0;
    if (headerSize == 12) {
        width = Little16(data + 18);
        height = Little16(data + 20);
        bits = Little16(data + 24);
    } else {
        if (size < 34)
            return true;
        width = std::int32_t(Little32(data + 18));
        height = std::abs(std::int64_t(std::int32_t(Little32(data + 22))));
        bits = Little16(data + 28);
        compression = Little32(data + 30);
    }
    if (width <= 0 || height <= 0 || offset <= 0)
        return false; // the reader refuses such a header itself
    switch (compression) {
    case 0: // none
    case 3: // bit fields
    case 6: {
        // Some writers leave out the last row's padding; the picture is whole without it.
        const std::int64_t stride = (width * bits + 31) / 32 * 4;
        return size - offset < stride * (height - 1) + (width * bits + 7) / 8;
    }
    case 1:
    case 2:
        return offset >= size || RleEndsEarly(data + offset, size - offset, height, compression == 2);
    default:
        return false;
    }
}

// Skips data sub-blocks from pos up to and including the terminator; false when the file ends first.
bool SkipSubBlocks(const unsigned char* data, std::int64_t size, std::int64_t& pos)
{
    while (pos < size) {
        const unsigned length = data[pos];
        pos += 1 + length;
        if (length == 0)
            return true;
    }
    return false;
}

bool GifEndsEarly(const unsigned char* data, std::int64_t size)
{
    if (size < 13)
        return true;
    std::int64_t pos = 13;
    if (data[10] & 0x80)
        pos += 3 << ((data[10] & 7) + 1);
    while (pos < size) {
        switch (data[pos]) {
        case 0x21: // extension: label, then sub-blocks
            pos += 2;
            if (!SkipSubBlocks(data, size, pos))
                return true;
            break;
        case 0x2C: { // the first image: descriptor, colour table, code size, data
            if (pos + 10 > size)
                return true;
            const unsigned flags = data[pos + 9];
            pos += 10;
            if (flags & 0x80)
                pos += 3 << ((flags & 7) + 1);
            pos += 1;
            return !SkipSubBlocks(data, size, pos);
        }
        default: // the trailer, or something the reader will judge itself
            return false;
        }
    }
    return true;
}

bool JpegEndsEarly(const unsigned char* data, std::int64_t size)
{
    // Inside a scan a 0xFF byte is always followed by 0x00 or a restart code, so an end-of-image
    // marker after the last start-of-scan marker means the last scan is complete.
    for (std::int64_t i = size - 2; i >= 0; --i) {
        if (data[i] != 0xFF)
            continue;
        if (data[i + 1] == 0xD9)
            return false;
        if (data[i + 1] == 0xDA)
            return true;
    }
    return false; // no scan at all: the reader refuses it itself
}

// IEND may lack its CRC: some writers leave it off, and every reader of ours supplies it.
bool PngEndsEarly(const unsigned char* data, std::int64_t size)
{
    std::int64_t pos = 8;
    while (pos + 8 <= size) {
        if (std::memcmp(data + pos + 4, "IEND", 4) == 0)
            return false;
        const std::int64_t length = Big32(data + pos);
        if (length > size - pos - 12)
            return true;
        pos += 12 + length;
    }
    return true;
}

bool PngClaimsPastItsEnd(const unsigned char* data, std::int64_t size)
{
    constexpr std::int64_t kSlack = 1 << 20;
    std::int64_t pos = 8;
    while (pos + 12 <= size) {
        const std::int64_t length = Big32(data + pos);
        if (length > size - pos - 12)
            return length - (size - pos - 12) > kSlack;
        if (std::memcmp(data + pos + 4, "IEND", 4) == 0)
            return false;
        pos += 12 + length;
    }
    return false;
}

bool XbmEndsEarly(const unsigned char* data, std::int64_t size)
{
    const void* open = std::memchr(data, '{', size_t(size));
    if (!open)
        return false;
    const auto* from = static_cast<const unsigned char*>(open);
    return !std::memchr(from, '}', size_t(size - (from - data)));
}

} // namespace

bool PictureEndsEarly(const QByteArray& format, QByteArrayView bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::int64_t size = bytes.size();
    if (format == "bmp")
        return BmpEndsEarly(data, size);
    if (format == "gif")
        return GifEndsEarly(data, size);
    if (format == "jpeg" || format == "jpg")
        return JpegEndsEarly(data, size);
    if (format == "png")
        return PngEndsEarly(data, size);
    if (format == "xbm")
        return XbmEndsEarly(data, size);
    return false;
}

bool PictureClaimsPastItsEnd(const QByteArray& format, QByteArrayView bytes)
{
    if (format == "png")
        return PngClaimsPastItsEnd(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return false;
}
