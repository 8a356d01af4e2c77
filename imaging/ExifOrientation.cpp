// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/ExifOrientation.h"

#include <cstring>

namespace {

constexpr quint16 kOrientationTag = 0x0112;
constexpr quint16 kTypeShort = 3;

class TiffReader {
public:
    TiffReader(const uchar* data, std::size_t size, bool littleEndian)
        : m_data(data), m_size(size), m_little(littleEndian)
    {
    }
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
        const quint16 value = reader.U16(entry + 8);
        return value >= 1 && value <= 8 ? int(value) : 0;
    }
    return 0;
}
