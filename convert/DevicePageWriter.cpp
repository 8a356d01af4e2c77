// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/DevicePageWriter.h"

#include <cstring>

namespace {

// Lays out a complete page file in a buffer the caller provides: headers, grey table, then packed
// rows. WriteDevicePage is not told the buffer's length, so the caller sizes it with
// DevicePageFileSize for the same width and height. Both rely on RowBytes and kPixelOffset, which
// keeps size and layout in step.
constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr int kColourTableSize = kDevicePageLevels * 4;
constexpr quint32 kPixelsPerMetre = 3780; // 96 dpi, what most viewers assume anyway

void Put16(char* at, quint16 value)
{
    at[0] = char(value & 0xFF);
    at[1] = char(value >> 8);
}

// Low byte first whatever the host's order, so 118 becomes 76 00 00 00 in hex; single bytes also
// suit unaligned fields such as the one at offset 2.
void Put32(char* at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = char((value >> (8 * i)) & 0xFF);
}

} // namespace

namespace {

qsizetype RowBytes(int width)
{
    // Rounds up to whole bytes, then to a multiple of four: width 601 gives 301, then 304.
    return ((qsizetype(width) + 1) / 2 + 3) / 4 * 4;
}

constexpr qsizetype kPixelOffset = kFileHeaderSize + kInfoHeaderSize + kColourTableSize;

} // namespace

qsizetype DevicePageFileSize(int width, int height)
{
    return kPixelOffset + RowBytes(width) * height;
}

void WriteDevicePage(const PixelView& levels, char* out)
{
    const int width = levels.width;
    const int height = levels.height;
    const qsizetype rowBytes = RowBytes(width);
    const qsizetype pixelOffset = kPixelOffset;
    const qsizetype imageSize = rowBytes * height;
    // Clears the row padding and the reserved header bytes at offset 6, which nothing below
    // writes.
    std::memset(out, 0, std::size_t(pixelOffset + imageSize));

    out[0] = 'B';
    out[1] = 'M';
    Put32(out + 2, quint32(pixelOffset + imageSize));
    Put32(out + 10, quint32(pixelOffset));

    char* info = out + kFileHeaderSize;
    Put32(info + 0, kInfoHeaderSize);
    Put32(info + 4, quint32(width));
    Put32(info + 8, quint32(height)); // positive: bottom-up rows
    Put16(info + 12, 1);              // planes
    Put16(info + 14, 4);              // bits per pixel
    Put32(info + 16, 0);              // BI_RGB
    Put32(info + 20, quint32(imageSize));
    Put32(info + 24, kPixelsPerMetre);
    Put32(info + 28, kPixelsPerMetre);
    Put32(info + 32, kDevicePageLevels);
    Put32(info + 36, 0);

    char* table = info + kInfoHeaderSize;
    for (int i = 0; i < kDevicePageLevels; ++i) {
        const char grey = char(kDevicePageGreyStep * i);
        table[4 * i + 0] = grey;
        table[4 * i + 1] = grey;
        table[4 * i + 2] = grey;
        table[4 * i + 3] = 0;
    }

    char* pixels = out + pixelOffset;
    for (int y = 0; y < height; ++y) {
        const uchar* source = levels.Row(y);
        // Source row 0 goes to the last row of the file, as the positive height promises.
        auto* row = reinterpret_cast<uchar*>(pixels + (height - 1 - y) * rowBytes);
        int x = 0;
        // Levels 3 and 12 pack to 0x3C; the masks keep a higher bit from spilling into the
        // neighbour.
        for (; x + 1 < width; x += 2)
            row[x / 2] = uchar(((source[x] & 0x0F) << 4) | (source[x + 1] & 0x0F));
        // An odd width leaves one pixel, stored in the high nibble with the low one zero.
        if (x < width)
            row[x / 2] = uchar((source[x] & 0x0F) << 4);
    }
}
