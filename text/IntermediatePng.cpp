// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/IntermediatePng.h"

#include <QFile>
#include <zlib.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "imaging/Raster.h"

namespace {

void AppendBigEndian32(QByteArray& out, quint32 value)
{
    out.append(char(value >> 24));
    out.append(char(value >> 16));
    out.append(char(value >> 8));
    out.append(char(value));
}

void AppendChunk(QByteArray& out, const char type[4], const QByteArray& data)
{
    AppendBigEndian32(out, quint32(data.size()));
    const qsizetype start = out.size();
    out.append(type, 4);
    out.append(data);
    const auto* typeAndData = reinterpret_cast<const Bytef*>(out.constData() + start);
    AppendBigEndian32(out, quint32(crc32(0L, typeAndData, uInt(out.size() - start))));
}

// Rows of a filter byte (0: none) and one grey byte a pixel; empty when a pixel is coloured.
QByteArray NeutralRows(const QImage& image)
{
    const int width = image.width();
    QByteArray rows(qsizetype(width + 1) * image.height(), Qt::Uninitialized);
    char* out = rows.data();
    for (int y = 0; y < image.height(); ++y) {
        const auto* pixel = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        *out++ = 0;
        // R, G and B agree exactly when G ^ B and R ^ G are both zero; checked once a row, so
        // that the loop has no branch.
        QRgb differences = 0;
        int x = 0;
#if defined(__SSE2__)
        // Sixteen pixels at a time: the blue bytes packed down, the differences or-ed up.
        const __m128i blueMask = _mm_set1_epi32(0xFF);
        const __m128i pairMask = _mm_set1_epi32(0xFFFF);
        __m128i vectorDifferences = _mm_setzero_si128();
        for (; x + 16 <= width; x += 16) {
            __m128i quads[4];
            for (int i = 0; i < 4; ++i) {
                const __m128i value =
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixel + x + 4 * qsizetype(i)));
                const __m128i shifted = _mm_xor_si128(value, _mm_srli_epi32(value, 8));
                vectorDifferences = _mm_or_si128(vectorDifferences, _mm_and_si128(shifted, pairMask));
                quads[i] = _mm_and_si128(value, blueMask);
            }
            const __m128i low = _mm_packs_epi32(quads[0], quads[1]);
            const __m128i high = _mm_packs_epi32(quads[2], quads[3]);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(low, high));
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(vectorDifferences, _mm_setzero_si128())) != 0xFFFF)
            differences = 1;
#endif
        for (; x < width; ++x) {
            const QRgb value = pixel[x];
            differences |= (value ^ (value >> 8)) & 0xFFFF;
            out[x] = char(value & 0xFF);
        }
        if (differences != 0)
            return QByteArray();
        out += width;
    }
    return rows;
}

// A zlib stream of stored blocks.
QByteArray StoredZlib(const QByteArray& raw)
{
    constexpr qsizetype kBlock = 65535;
    QByteArray out;
    out.reserve(raw.size() + (raw.size() / kBlock + 1) * 5 + 6);
    out.append(char(0x78));
    out.append(char(0x01));
    qsizetype offset = 0;
    do {
        const qsizetype length = std::min(kBlock, raw.size() - offset);
        const bool last = offset + length == raw.size();
        out.append(char(last ? 1 : 0));
        out.append(char(length & 0xFF));
        out.append(char(length >> 8));
        out.append(char(~length & 0xFF));
        out.append(char((~length >> 8) & 0xFF));
        out.append(raw.constData() + offset, length);
        offset += length;
    } while (offset < raw.size());
    AppendBigEndian32(
        out, quint32(adler32(1L, reinterpret_cast<const Bytef*>(raw.constData()), uInt(raw.size()))));
    return out;
}

} // namespace

QByteArray EncodeNeutralPng(const QImage& image)
{
    if (image.format() != QImage::Format_RGB32 || image.isNull())
        return QByteArray();
    const QByteArray rows = NeutralRows(image);
    if (rows.isEmpty())
        return QByteArray();

    QByteArray header;
    AppendBigEndian32(header, quint32(image.width()));
    AppendBigEndian32(header, quint32(image.height()));
    header.append("\x08\x00\x00\x00\x00", 5); // 8 bits, grey, deflate, no filter method, no interlace

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT", StoredZlib(rows));
    AppendChunk(png, "IEND", QByteArray());
    return png;
}

QByteArray EncodeIntermediatePng(const QImage& image)
{
    const QByteArray grey = EncodeNeutralPng(image);
    return grey.isEmpty() ? EncodePng(image, true) : grey;
}

bool SaveIntermediatePng(const QImage& image, const QString& path, QString* error)
{
    const QByteArray png = EncodeNeutralPng(image);
    if (png.isEmpty()) {
        Raster raster;
        raster.Image() = image;
        return raster.Save(path, error, true);
    }
    // Only we read this file, right after: overwrite it in place rather than make a new file
    // beside it for every page. A short write is reported and the page not handed over.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(png) != png.size() ||
        !file.flush()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
