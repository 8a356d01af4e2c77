// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pictures and page files for the converter's tests, all built in code.

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <vector>

#include "testsupport/TestFiles.h"

inline QImage UniformPicture(int width, int height, QRgb colour, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, format);
    image.fill(colour);
    return image;
}

// The levels of a 600 x 700 4-bit page file in picture order (top row first), read straight
// from the bytes: rows bottom-up, 300 bytes each, left pixel in the high nibble.
inline std::vector<int> PageLevels(const QByteArray& file)
{
    std::vector<int> levels;
    if (file.size() < 118 + 300 * 700)
        return levels;
    const auto* bytes = reinterpret_cast<const uchar*>(file.constData());
    const int offset = bytes[10] | bytes[11] << 8 | bytes[12] << 16 | bytes[13] << 24;
    levels.resize(size_t(600) * 700);
    for (int y = 0; y < 700; ++y) {
        const uchar* row = bytes + offset + qsizetype(699 - y) * 300;
        for (int x = 0; x < 600; ++x)
            levels[size_t(y) * 600 + size_t(x)] = (x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
    }
    return levels;
}

inline int LevelAt(const std::vector<int>& levels, int x, int y)
{
    return levels[size_t(y) * 600 + size_t(x)];
}

inline quint32 Crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= uchar(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline QByteArray BigEndian32(quint32 value)
{
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = char(value >> (24 - 8 * i));
    return out;
}

inline QByteArray PngChunk(const char* type, const QByteArray& data)
{
    const QByteArray body = QByteArray(type) + data;
    return BigEndian32(quint32(data.size())) + body + BigEndian32(Crc32(body));
}

// An 8-bit RGB PNG of width x height from the given IDAT payload (none: a header only).
inline QByteArray PngFile(quint32 width, quint32 height, const QByteArray& compressedRows = {})
{
    QByteArray png =
        QByteArray::fromHex("89504e470d0a1a0a") +
        PngChunk("IHDR", BigEndian32(width) + BigEndian32(height) + QByteArray::fromHex("0802000000"));
    if (!compressedRows.isEmpty())
        png += PngChunk("IDAT", compressedRows) + PngChunk("IEND", {});
    return png;
}

// A temporary folder with the picture saved in it and a page path beside it.
struct ConversionFolder {
    QTemporaryDir folder;
    QString Path(const QString& name) const { return folder.filePath(name); }
    QString Save(const QImage& picture, const QString& name, const char* format = nullptr) const
    {
        const QString path = Path(name);
        return picture.save(path, format) ? path : QString();
    }
};
