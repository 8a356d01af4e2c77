// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Raster: the imaging surface every picture of the program lives on.
//
// A thin owner of a QImage with what the converter, the text paginator, the documents and the
// thumbnails use: loading any picture file (the decoders below it), creating and saving.
// Pixel layouts, top row first (Row(0) is the top of the picture):
//   24 bits: QImage::Format_RGB32, 4 bytes a pixel in memory order B, G, R, 0xFF
//   32 bits: QImage::Format_ARGB32 (not premultiplied): B, G, R, A; colours kept as stored
//    4 bits: 16-entry grey colour table (entry i = 17 * i)
// Results, not exceptions: false / a RasterLoadError on failure.
// Load refuses a picture wider or higher than kRasterMaxSide or larger than kRasterMaxPixels
// before anything of that size is allocated.

#include <QFile>
#include <QImage>
#include <QRect>
#include <QString>

#include "imaging/PixelBuffer.h"
#include "imaging/RasterLoadError.h"

inline constexpr int kRasterMaxSide = 65535;
inline constexpr qint64 kRasterMaxPixels = 128LL * 1000 * 1000;
// A vector drawing is read up to this many bytes, unpacked.
inline constexpr qint64 kRasterMaxDrawingBytes = qint64(64) * 1024 * 1024;

class Raster {
public:
    Raster() = default;

    // Makes a new raster of width x height at 4, 24 or 32 bits, contents undefined.
    bool Create(int width, int height, int bitsPerPixel);
    // Loads a picture, upright: its orientation tag applied (see ImageLoading.cpp for which
    // decoder reads what). Pictures without alpha become 24-bit rasters; pictures with alpha
    // become 32-bit, colours as stored.
    RasterLoadError Load(const QString& path);
    // The same for a file's bytes held in memory (an archive's entry, say); no file-name hint.
    RasterLoadError LoadBytes(const QByteArray& bytes);
    void Destroy();

    bool IsNull() const { return m_image.isNull(); }
    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    int BitsPerPixel() const;

    // Row y of the picture, y = 0 the top row, whatever the memory order; BytesPerLine() apart.
    uchar* Row(int y) { return m_image.scanLine(y); }
    const uchar* Row(int y) const { return m_image.constScanLine(y); }
    qsizetype BytesPerLine() const { return m_image.bytesPerLine(); }
    // The pixels for the steps that work without Qt (PixelBuffer.h); a null view for a null
    // raster. The view of a const raster is only read.
    PixelView View();
    PixelView View() const;
    // Takes over the pixels of buffer (no copy); a null buffer makes a null raster.
    void Adopt(PixelBuffer&& buffer);

    // The image itself, for QPainter (text pages) and for handing thumbnails to the view.
    QImage& Image() { return m_image; }
    const QImage& Image() const { return m_image; }

    // Saves by extension, ignoring case: ".png" or ".bmp" through Qt (a device page's own BMP is
    // the converter's: DevicePageWriter.h). Whole or not at all. fastPng trades file size for
    // speed (intermediate files).
    bool Save(const QString& path, QString* error = nullptr, bool fastPng = false) const;

private:
    RasterLoadError LoadOpened(QFile& file, qint64 size);
    RasterLoadError LoadBytesUnguarded(const QByteArray& bytes);

    QImage m_image;
};

// True when the file at path is a vector drawing (SVG, SVGZ, whatever its name), which only loads
// where a GUI application object exists (its text needs fonts). Asks Qt's plugins only when the
// first bytes name none of the common raster formats (JPEG, PNG, BMP, GIF, TIFF, WebP, HEIF);
// false for anything that cannot be opened as a regular file.
bool PictureNeedsFonts(const QString& path);

// A QImage over buffer's pixels (taken over, freed with the image), as Raster::Adopt makes it:
// Format_RGB32, Format_ARGB32 or (4 bits) Format_Indexed8 without a colour table.
QImage AdoptedImage(PixelBuffer&& buffer);

// The PNG file Raster::Save writes for image (fast: the same trade as Save's fastPng), in memory,
// for writing through a file the caller holds. Empty when it cannot be encoded.
QByteArray EncodePng(const QImage& image, bool fast);
