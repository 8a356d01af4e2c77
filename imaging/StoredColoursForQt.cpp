// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/StoredColoursForQt.h"

#include <cstring>
#include <zlib.h>

#include "imaging/Raster.h"

namespace {

// In the byte order of a PLTE entry: red, green, blue.
const char kBeyondPaletteRgb[3] = {char(qRed(kBeyondPaletteColour)), char(qGreen(kBeyondPaletteColour)),
                                   char(qBlue(kBeyondPaletteColour))};

// The four bytes at this position must exist. Reading them as unsigned keeps a byte of 0x80 or
// more from spreading its sign into the higher bits.
quint32 BigEndian32(const char* at)
{
    const auto* b = reinterpret_cast<const uchar*>(at);
    return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | quint32(b[3]);
}

bool IsPng(QByteArrayView file)
{
    // 33 bytes are the signature (8) and a whole IHDR chunk (12 + 13), so callers may read the bit
    // depth at 24 and the colour type at 25 unchecked.
    return file.size() >= 33 && std::memcmp(file.data(), "\x89PNG\r\n\x1a\n", 8) == 0 &&
           std::memcmp(file.data() + 12, "IHDR", 4) == 0;
}

// Calls visit(at, length, type) for each whole chunk after the signature, until IEND or the end
// of the bytes; visit returns false to stop.
template <typename Visit> void ForEachChunk(QByteArrayView file, Visit visit)
{
    qsizetype at = 8;
    while (at + 12 <= file.size()) {
        const quint32 length = BigEndian32(file.data() + at);
        // Compares with what is left after the chunk's 12 bytes of length, type and CRC. A chunk
        // that runs past the end stops the walk before visit sees it.
        if (length > quint32(file.size() - at - 12))
            return;
        const char* type = file.data() + at + 4;
        if (!visit(at, qsizetype(length), type) || std::memcmp(type, "IEND", 4) == 0)
            return;
        at += 12 + qsizetype(length);
    }
}

QByteArray BigEndian32Bytes(quint32 value)
{
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = char(value >> (24 - 8 * i));
    return out;
}

// Qt's reader turns an index beyond the palette into index 0; with the palette filled up to
// what the bit depth can index, such an index is in range and black.
QByteArray PngWithFullPalette(QByteArrayView file)
{
    const int depth = static_cast<unsigned char>(file[24]);
    // The number of colours the depth can index: 4 for 2 bits, 16 for 4 bits, 256 for 8.
    const int full = depth >= 8 ? 256 : 1 << depth;
    QByteArray filled;
    ForEachChunk(file, [&](qsizetype at, qsizetype length, const char* type) {
        if (std::memcmp(type, "PLTE", 4) != 0)
            return true;
        // A full palette needs no filling and a broken one is not touched; either way filled stays
        // empty and the file is read as it is.
        if (length % 3 != 0 || length / 3 >= full)
            return false;
        QByteArray body = QByteArray("PLTE") + QByteArray(file.data() + at + 8, length);
        // With 4 bits and 10 stored colours, 6 entries are added and the data grows from 30 to 48
        // bytes.
        for (qsizetype entry = length / 3; entry < full; ++entry)
            body += QByteArray::fromRawData(kBeyondPaletteRgb, 3);
        // A PNG chunk's CRC covers its type and data but not its length, which is why body starts
        // with "PLTE".
        const quint32 crc =
            quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size())));
        const QByteArray chunk = BigEndian32Bytes(quint32(body.size() - 4)) + body + BigEndian32Bytes(crc);
        filled = file.toByteArray();
        filled.replace(at, 12 + length, chunk);
        return false;
    });
    return filled;
}

QByteArray PngWithStoredColours(QByteArrayView file)
{
    const char colourType = file[25];
    if (colourType == 3)
        return PngWithFullPalette(file);
    const int depth = static_cast<unsigned char>(file[24]);
    // 1-bit grey, 16-bit grey and 8-bit RGB are not in the list and go to Qt unchanged.
    const bool misread = (colourType == 0 && depth >= 2 && depth <= 8) || (colourType == 2 && depth == 16);
    if (!misread)
        return {};
    QByteArray without;
    ForEachChunk(file, [&](qsizetype at, qsizetype length, const char* type) {
        if (std::memcmp(type, "tRNS", 4) != 0)
            return true;
        without = file.toByteArray();
        // Each PNG chunk carries its own CRC, so taking one out whole leaves the others valid.
        without.remove(at, 12 + length);
        return false;
    });
    return without;
}

// TIFF's numbers in the file's byte order.
class TiffBytes {
public:
    // Keeps a reference: the array must outlive this object, and WriteShort changes it directly.
    // Anything not starting with "II" is read as big-endian, so the caller checks for "MM" first.
    explicit TiffBytes(QByteArray& bytes) : m_bytes(bytes), m_little(bytes.startsWith("II")) {}
    bool Has(quint64 at, quint64 length) const
    {
        // Subtracting instead of adding keeps a huge offset from wrapping round. Read and
        // WriteShort check nothing themselves, so Has must come first.
        return at <= quint64(m_bytes.size()) && length <= quint64(m_bytes.size()) - at;
    }
    quint64 Read(quint64 at, int size) const
    {
        quint64 value = 0;
        for (int i = 0; i < size; ++i) {
            // Goes from the lowest byte up in either order: 2A 00 after "II" and 00 2A after "MM"
            // both give 42.
            const quint64 byte = uchar(m_bytes[qsizetype(at) + (m_little ? i : size - 1 - i)]);
            value |= byte << (8 * i);
        }
        return value;
    }
    void WriteShort(quint64 at, quint16 value)
    {
        m_bytes[qsizetype(at) + (m_little ? 0 : 1)] = char(value & 0xFF);
        m_bytes[qsizetype(at) + (m_little ? 1 : 0)] = char(value >> 8);
    }

private:
    QByteArray& m_bytes;
    bool m_little;
};

constexpr quint16 kExtraSamples = 338;
constexpr quint16 kTypeShort = 3;
constexpr quint16 kUnspecifiedAlpha = 0;
constexpr quint16 kUnassociatedAlpha = 2;

// The first directory only: the one Qt's plugin reads. Classic TIFF and BigTIFF.
QByteArray TiffWithUnspecifiedAlpha(QByteArrayView file)
{
    if (file.size() < 16 || !(file.startsWith("II") || file.startsWith("MM")))
        return {};
    QByteArray copy = file.toByteArray();
    TiffBytes tiff(copy);
    const quint64 magic = tiff.Read(2, 2);
    if (magic != 42 && magic != 43)
        return {};
    // Magic 43 is BigTIFF, with 8-byte offsets and counts and 20-byte entries; 42 is classic TIFF.
    const bool big = magic == 43;
    const int offsetSize = big ? 8 : 4;
    const int countSize = big ? 8 : 2;
    const int entrySize = big ? 20 : 12;
    const quint64 directory = tiff.Read(big ? 8 : 4, offsetSize);
    if (!tiff.Has(directory, quint64(countSize)))
        return {};
    const quint64 entries = tiff.Read(directory, countSize);
    const quint64 first = directory + quint64(countSize);
    // The cap keeps the product small (at most 4096 * 20 = 81920), and the range check covers
    // every entry read in the loop.
    if (entries > 4096 || !tiff.Has(first, entries * quint64(entrySize)))
        return {};
    for (quint64 e = 0; e < entries; ++e) {
        const quint64 entry = first + e * quint64(entrySize);
        if (tiff.Read(entry, 2) != kExtraSamples)
            continue;
        const quint64 count = tiff.Read(entry + 4, offsetSize);
        if (tiff.Read(entry + 2, 2) != kTypeShort || count == 0)
            return {};
        const quint64 valueAt = entry + 4 + quint64(offsetSize);
        // Values that fit the offset field are stored in it: classic TIFF holds two shorts there,
        // while three take 6 bytes and are reached through an offset.
        const quint64 at = count * 2 <= quint64(offsetSize) ? valueAt : tiff.Read(valueAt, offsetSize);
        // Only the first extra sample is looked at; a value other than unassociated alpha leaves
        // the file as it is.
        if (!tiff.Has(at, 2) || tiff.Read(at, 2) != kUnassociatedAlpha)
            return {};
        // Overwrites two bytes in place, so no offset in the file moves.
        tiff.WriteShort(at, kUnspecifiedAlpha);
        return copy;
    }
    return {};
}

} // namespace

QByteArray StoredColoursInput(QByteArrayView file)
{
    if (IsPng(file))
        return PngWithStoredColours(file);
    // Whatever is not a PNG comes here; without a TIFF header the result is empty.
    return TiffWithUnspecifiedAlpha(file);
}
