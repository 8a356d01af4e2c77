// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/convert/BenchmarkPictures.h"

#include <QDir>
#include <QImageWriter>
#include <QTemporaryDir>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>

QImage PhotoLikePicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // The fixed seed gives the same picture for the same size on each run, so timings compare like
    // with like.
    uint32_t noise = 12345;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double fy = double(y) / height;
        for (int x = 0; x < width; ++x) {
            const double fx = double(x) / width;
            noise = noise * 1664525u + 1013904223u;
            // The top four bits give 0 to 15, shifted here to -8 to 7.
            const int grain = int(noise >> 28) - 8;
            // The picture is cut into 9 x 7 cells, and a cell is a block when its column plus row
            // divides by 5. At fx 0.25 and fy 0.5 that is 2 + 3 = 5, so green drops to about 40.
            const bool block = (int(fx * 9) + int(fy * 7)) % 5 == 0; // hard-edged shapes
            const int red = int(128 + 100 * std::sin(fx * 6.1 + fy * 2.3)) + grain;
            const int green = block ? 40 + grain : int(120 + 90 * std::cos(fy * 4.7)) + grain;
            const int blue = int(255 * fx * fy) + grain;
            // The clamp matters for blue, which starts at 0 in the top left corner and would go
            // negative with the grain.
            row[x] = qRgb(qBound(0, red, 255), qBound(0, green, 255), qBound(0, blue, 255));
        }
    }
    return image;
}

namespace {

QString Write(const QTemporaryDir& folder, const QImage& image, const char* name, const char* format,
              int quality)
{
    QString path = folder.filePath(QString::fromLatin1(name));
    QImageWriter writer(path, format);
    writer.setQuality(quality);
    // A failed write is only printed; the path is returned either way.
    if (!writer.write(image))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return path;
}

} // namespace

const BenchmarkFiles& Files()
{
    // The pointer also marks whether the files exist. Being static, the folder lasts until normal
    // program exit, when its destructor removes it with the files.
    static std::unique_ptr<QTemporaryDir> folder;
    static BenchmarkFiles files;
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/inkferry-bench-XXXXXX"));
        files.page600x700Png = Write(*folder, PhotoLikePicture(600, 700), "page.png", "png", 50);
        files.photo12MpJpeg = Write(*folder, PhotoLikePicture(4000, 3000), "photo.jpg", "jpeg", 90);
        files.scanA4Png = Write(*folder, PhotoLikePicture(2480, 3508), "scan.png", "png", 50);
        files.outputFolder = folder->path();
    }
    return files;
}
