// SPDX-License-Identifier: GPL-3.0-or-later
// Raster::Load: decoding picture files into rasters.
//
// The first bytes choose the decoder: JPEG and PNG go to their libraries directly
// (DirectDecoding.h), everything else, and the kinds those leave aside, to Qt's image plugins,
// so every format Qt reads is taken. The size a file claims is checked before the decoder
// allocates anything, so a forged header cannot make us reserve gigabytes. The orientation tag
// is applied (JPEG's Exif block, or whatever Qt's reader reports for other formats); colours
// under transparent pixels stay as stored (no premultiplying).
//
// Only a regular file is opened (a pipe or a device would block or never end). What Qt's path
// checks is in QtPictureLoading.h. Running out of memory is a refusal, never a hang or the end
// of the program.

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <new>
#include <utility>

#include "fileio/SourceFile.h"
#include "imaging/JpegDecoding.h"
#include "imaging/PictureSniffing.h"
#include "imaging/PngDecoding.h"
#include "imaging/QtPictureLoading.h"
#include "imaging/Raster.h"

namespace {

// JPEG and PNG straight from their libraries; kLeftToQt for every other kind.
DirectResult DecodeDirectly(const uchar* data, std::size_t size, QImage& image)
{
    PixelBuffer pixels;
    DirectResult result = kLeftToQt;
    switch (SniffFormat(data, size)) {
    case SniffedFormat::Jpeg:
        result = DecodeJpeg(data, size, pixels);
        break;
    case SniffedFormat::Png:
        result = DecodePng(data, size, pixels);
        break;
    case SniffedFormat::Other:
        break;
    }
    if (result == RasterLoadError::None)
        image = AdoptedImage(std::move(pixels));
    return result;
}

} // namespace

RasterLoadError Raster::Load(const QString& path)
{
    Destroy();
    SourceFile file;
    qint64 size = 0;
    switch (OpenSourceFile(path, file, 0, nullptr, &size)) {
    case SourceOpen::Opened:
        break;
    case SourceOpen::NotRegular:
        return RasterLoadError::NotAFile;
    default:
        return RasterLoadError::CannotOpen;
    }
    // The decoders' allocations follow what the file says: running short of memory refuses it.
    try {
        return LoadOpened(file, size);
    } catch (const std::bad_alloc&) {
        m_image = QImage();
        return RasterLoadError::OutOfMemory;
    }
}

RasterLoadError Raster::LoadOpened(QFile& file, qint64 size)
{
    // The whole file is read by a direct decoder in one go, and looked at by the checks of Qt's
    // path. It is read, not mapped: a file cut short by another program while it is decoded
    // would end a mapping's reader with SIGBUS, where a read copy just ends early (and is
    // refused as damaged).
    const QByteArray copy = size > 0 ? file.read(size) : QByteArray();
    if (!file.seek(0))
        return RasterLoadError::CannotOpen;
    const QByteArrayView bytes(copy);
    const DirectResult direct =
        DecodeDirectly(reinterpret_cast<const uchar*>(bytes.data()), std::size_t(bytes.size()), m_image);
    if (direct)
        return *direct;
    return LoadWithQtPlugins(file, bytes, m_image);
}

RasterLoadError Raster::LoadBytes(const QByteArray& bytes)
{
    Destroy();
    try {
        return LoadBytesUnguarded(bytes);
    } catch (const std::bad_alloc&) {
        m_image = QImage();
        return RasterLoadError::OutOfMemory;
    }
}

RasterLoadError Raster::LoadBytesUnguarded(const QByteArray& bytes)
{
    const DirectResult direct =
        DecodeDirectly(reinterpret_cast<const uchar*>(bytes.constData()), std::size_t(bytes.size()), m_image);
    if (direct)
        return *direct;
    QByteArray copy = bytes; // shares the data; QBuffer wants a non-const array
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return RasterLoadError::CannotOpen;
    return LoadWithQtPlugins(buffer, QByteArrayView(bytes), m_image);
}

namespace {

// The first bytes of the raster formats met most (a page of ours among them): no drawing, known
// without asking Qt, whose question loads every image plugin.
bool StartsAsRaster(const QByteArray& head)
{
    return head.startsWith("\xFF\xD8\xFF") || head.startsWith("\x89PNG") || head.startsWith("BM") ||
           head.startsWith("GIF8") || head.startsWith("II*\0") || head.startsWith("MM\0*") ||
           (head.startsWith("RIFF") && head.mid(8, 4) == "WEBP") || head.mid(4, 4) == "ftyp";
}

} // namespace

bool PictureNeedsFonts(const QString& path)
{
    SourceFile file;
    if (OpenSourceFile(path, file) != SourceOpen::Opened)
        return false;
    if (StartsAsRaster(file.peek(12)))
        return false;
    QImageReader reader(&file);
    return IsDrawingFormat(reader.format());
}
