#pragma once
// Pictures and page files for the converter's tests, all built in code.

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <vector>

inline QImage UniformPicture(int width, int height, QRgb colour, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, format);
    image.fill(colour);
    return image;
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
    levels.resize(600 * 700);
    for (int y = 0; y < 700; ++y) {
        const uchar* row = bytes + offset + (699 - y) * 300;
        for (int x = 0; x < 600; ++x)
            levels[size_t(y * 600 + x)] = (x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
    }
    return levels;
}

inline int LevelAt(const std::vector<int>& levels, int x, int y)
{
    return levels[size_t(y * 600 + x)];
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
