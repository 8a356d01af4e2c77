// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/Raster.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageWriter>
#include <cstdlib>
#include <utility>

#include "fileio/ErrorText.h"
#include "fileio/WholeFileReplacement.h"

namespace {

// The 4-bit raster's 16 greys, entry i = 17 * i: 0 black, 15 white.
QList<QRgb> GreyLevels()
{
    QList<QRgb> table;
    table.reserve(16);
    for (int i = 0; i < 16; ++i)
        table.append(qRgb(17 * i, 17 * i, 17 * i));
    return table;
}

// QImage calls this once the last image sharing adopted pixels is gone, so those pixels must come
// from malloc or its family.
void FreePixels(void* pixels)
{
    std::free(pixels);
}

} // namespace

bool Raster::Create(int width, int height, int bitsPerPixel)
{
    // The old picture goes first, so a refused size or depth leaves a null raster and not the
    // previous picture.
    Destroy();
    if (width <= 0 || height <= 0)
        return false;
    switch (bitsPerPixel) {
    case 4:
        // A 4-bit raster still takes a whole byte a pixel in memory, an index from 0 to 15 into
        // the grey table.
        m_image = QImage(width, height, QImage::Format_Indexed8);
        if (!m_image.isNull())
            m_image.setColorTable(GreyLevels());
        break;
    case 24:
        m_image = QImage(width, height, QImage::Format_RGB32);
        break;
    case 32:
        m_image = QImage(width, height, QImage::Format_ARGB32);
        break;
    default:
        return false;
    }
    return !m_image.isNull();
}

void Raster::Destroy()
{
    m_image = QImage();
}

PixelView Raster::View()
{
    if (m_image.isNull())
        return {};
    // bits() detaches: pixels shared with another QImage are copied first, so writes through the
    // view change this raster only. The view points into m_image and goes stale once that is
    // replaced or detached.
    return PixelView{m_image.bits(), m_image.width(), m_image.height(), m_image.bytesPerLine(),
                     BitsPerPixel()};
}

PixelView Raster::View() const
{
    if (m_image.isNull())
        return {};
    // constBits() does not detach, so the pixels may be shared with other images; writing through
    // this view would change those too.
    return PixelView{const_cast<uchar*>(m_image.constBits()), m_image.width(), m_image.height(),
                     m_image.bytesPerLine(), BitsPerPixel()};
}

void Raster::Adopt(PixelBuffer&& buffer)
{
    m_image = AdoptedImage(std::move(buffer));
    // AdoptedImage leaves a 4-bit image without colours, so the indexes mean greys only once the
    // table is set here.
    if (!m_image.isNull() && m_image.format() == QImage::Format_Indexed8)
        m_image.setColorTable(GreyLevels());
}

QImage AdoptedImage(PixelBuffer&& buffer)
{
    if (buffer.IsNull())
        return QImage();
    // The view is taken before Release, which hands back the bare pointer without size, depth or
    // row length.
    const PixelView view = buffer.View();
    const QImage::Format format = view.bitsPerPixel == 4    ? QImage::Format_Indexed8
                                  : view.bitsPerPixel == 24 ? QImage::Format_RGB32
                                                            : QImage::Format_ARGB32;
    uchar* pixels = buffer.Release();
    return QImage(pixels, view.width, view.height, view.bytesPerLine, format, FreePixels, pixels);
}

int Raster::BitsPerPixel() const
{
    // Reverses the choice Create makes. A null raster has no valid format and gives 0.
    switch (m_image.format()) {
    case QImage::Format_Indexed8:
        return 4;
    case QImage::Format_RGB32:
        return 24;
    case QImage::Format_ARGB32:
        return 32;
    default:
        return 0;
    }
}

namespace {

bool WriteWithQt(const QImage& image, const QString& path, const char* format, bool fastPng, QString* error)
{
    WholeFileReplacement file(path);
    if (!file.Open()) {
        SetError(error, CannotWriteMessage(path, file.Reason()));
        return false;
    }
    QImageWriter writer(&file.Device(), format);
    // Intermediate files are read back once; the lowest zlib level keeps the write cheap.
    if (fastPng)
        writer.setCompression(1);
    if (!writer.write(image)) {
        SetError(error, CannotWriteMessage(path, writer.errorString()));
        // A failed encode may already have written part of the picture, so the replacement is
        // dropped, not committed.
        file.Cancel();
        return false;
    }
    // Buffered bytes may reach the disk only now, so success is reported after the commit and not
    // after the write.
    if (!file.Commit()) {
        SetError(error, CannotWriteMessage(path, file.Reason()));
        return false;
    }
    return true;
}

} // namespace

QByteArray EncodePng(const QImage& image, bool fast)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (fast)
        writer.setCompression(1);
    // A write that fails part-way can leave the start of a file in bytes, hence the fresh empty
    // array.
    if (image.isNull() || !writer.write(image))
        return QByteArray();
    return bytes;
}

bool Raster::Save(const QString& path, QString* error, bool fastPng) const
{
    if (m_image.isNull()) {
        SetError(error, QCoreApplication::translate("Imaging", "There is no picture to save."));
        return false;
    }
    // The extension alone picks the encoder: "a.PNG" is written as PNG, "a.jpg" falls through to
    // the error. BMP ignores fastPng.
    if (path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        return WriteWithQt(m_image, path, "png", fastPng, error);
    if (path.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive))
        return WriteWithQt(m_image, path, "bmp", false, error);
    SetError(error,
             QCoreApplication::translate("Imaging", "Cannot write %1: only .png and .bmp files are written.")
                 .arg(path));
    return false;
}
