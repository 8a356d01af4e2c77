// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/ExifOrientation.h"

#include <cstring>

namespace {

// Finds how a stored picture has to be turned and expresses the turn as pixel steps.
// JpegFileOrientation walks the markers and hands APP1 payloads to ExifOrientation until one
// yields a tag. That function picks the byte order, then reads through TiffReader, whose U16 and
// U32 check no bounds: the size test at the start or a call to Has must cover a read first.
// OrientationPlacement takes the resulting value separately.
constexpr quint16 kOrientationTag = 0x0112;
constexpr quint16 kTypeShort = 3;

class TiffReader {
public:
    TiffReader(const uchar* data, std::size_t size, bool littleEndian)
        : m_data(data), m_size(size), m_little(littleEndian)
    {
    }
    // Testing at first keeps the subtraction from wrapping, and comparing length with what remains
    // avoids a sum that could overflow.
    bool Has(std::size_t at, std::size_t length) const { return at <= m_size && length <= m_size - at; }
    quint16 U16(std::size_t at) const
    {
        return m_little ? quint16(m_data[at] | m_data[at + 1] << 8)
                        : quint16(m_data[at] << 8 | m_data[at + 1]);
    }
    quint32 U32(std::size_t at) const
    {
        return m_little ? quint32(U16(at)) | quint32(U16(at + 2)) << 16
                        : quint32(U16(at)) << 16 | U16(at + 2);
    }

private:
    const uchar* m_data;
    std::size_t m_size;
    bool m_little;
};

} // namespace

int ExifOrientation(const uchar* data, std::size_t size)
{
    // Six bytes of signature plus the eight of the TIFF header, so the reads up to U32(4) need no
    // further check.
    if (size < 14 || std::memcmp(data, "Exif\0\0", 6) != 0)
        return 0;
    const uchar* tiff = data + 6;
    const std::size_t tiffSize = size - 6;
    bool little = false;
    if (tiff[0] == 'I' && tiff[1] == 'I')
        little = true;
    else if (!(tiff[0] == 'M' && tiff[1] == 'M'))
        return 0;
    const TiffReader reader(tiff, tiffSize, little);
    if (reader.U16(2) != 42)
        return 0;
    // Only the first directory describes the picture; the next one is its thumbnail's, whose
    // own orientation says nothing about the picture.
    const std::size_t directory = reader.U32(4);
    if (!reader.Has(directory, 2))
        return 0;
    const quint16 entries = reader.U16(directory);
    const std::size_t first = directory + 2;
    if (!reader.Has(first, std::size_t(entries) * 12))
        return 0;
    for (quint16 e = 0; e < entries; ++e) {
        const std::size_t entry = first + std::size_t(e) * 12;
        if (reader.U16(entry) != kOrientationTag)
            continue;
        if (reader.U16(entry + 2) != kTypeShort || reader.U32(entry + 4) != 1)
            return 0;
        // A lone SHORT sits in the first two of the four value bytes in either byte order, hence
        // U16 here and not U32.
        const quint16 value = reader.U16(entry + 8);
        return value >= 1 && value <= 8 ? int(value) : 0;
    }
    return 0;
}

int JpegFileOrientation(const uchar* data, std::size_t size)
{
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return 0;
    std::size_t at = 2;
    while (at + 4 <= size && data[at] == 0xFF) {
        const uchar marker = data[at + 1];
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01 || marker == 0xFF) {
            at += marker == 0xFF ? 1 : 2; // no length: a fill byte or a marker alone
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) // the picture data, or its end
            return 0;
        const std::size_t length = std::size_t(data[at + 2]) << 8 | data[at + 3];
        // The length counts its own two bytes but not the marker's two. A segment at 2 with length
        // 8 has 6 bytes of payload from 6 on, and the next marker is at 12.
        if (length < 2 || length > size - at - 2)
            return 0;
        if (marker == 0xE1) {
            const int orientation = ExifOrientation(data + at + 4, length - 2);
            if (orientation != 0)
                return orientation;
        }
        at += 2 + length;
    }
    return 0;
}

Placement OrientationPlacement(int orientation, qsizetype width, qsizetype height, qsizetype stride)
{
    switch (orientation) {
    case 2: // mirrored left to right
        return {width - 1, -1, stride};
    case 3: // half turn
        return {(height - 1) * stride + width - 1, -1, -stride};
    case 4: // mirrored top to bottom
        return {(height - 1) * stride, 1, -stride};
    case 5: // mirrored along the main diagonal
        return {0, stride, 1};
    // For orientations 5 to 8 the raster is height pixels wide. With width 3, height 2 and stride
    // 2, pixel (0, 0) lands at 1, the top right, and (2, 1) at 1 + 4 - 1 = 4, the bottom left.
    case 6: // a quarter turn clockwise
        return {height - 1, stride, -1};
    case 7: // mirrored along the other diagonal
        return {(width - 1) * stride + height - 1, -stride, -1};
    case 8: // a quarter turn anticlockwise
        return {(width - 1) * stride, -stride, 1};
    default:
        return {0, 1, stride};
    }
}
