// SPDX-License-Identifier: GPL-3.0-or-later
// LoadWithQtPlugins: every format Qt's image plugins read, brought to the raster layouts.
//
// The size a file claims is checked before the plugin allocates anything; a file whose own
// structure shows that its data ends early is refused as damaged (PictureIntegrity.h) rather
// than given with the rest grey; a vector drawing is unpacked within a bound and drawn only where
// fonts exist. Colours under transparent pixels stay as stored (no premultiplying).

#include "imaging/QtPictureLoading.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImageReader>
#include <algorithm>
#include <climits>
#include <cstring>
#include <zlib.h>

#include "imaging/ExifOrientation.h"
#include "imaging/PictureIntegrity.h"
#include "imaging/Raster.h"
#include "imaging/StoredColoursForQt.h"
#include "imaging/UprightImage.h"

namespace {

// Enough for the largest picture we accept at 8 bytes a pixel (16-bit PNGs decode that wide).
constexpr int kDecodeLimitMegabytes = int(kRasterMaxPixels * 8 / (qint64(1024) * 1024)) + 64;

// The limit is process-wide in Qt; thumbnails load on several threads, so set it exactly once.
void RaiseDecodeLimitOnce()
{
    static const bool raised = [] {
        QImageReader::setAllocationLimit(kDecodeLimitMegabytes);
        return true;
    }();
    (void)raised;
}

bool WithinLimits(const QSize& size)
{
    return size.width() <= kRasterMaxSide && size.height() <= kRasterMaxSide &&
           qint64(size.width()) * size.height() <= kRasterMaxPixels;
}

bool IsPremultiplied(QImage::Format format)
{
    switch (format) {
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_ARGB8565_Premultiplied:
    case QImage::Format_ARGB6666_Premultiplied:
    case QImage::Format_ARGB8555_Premultiplied:
    case QImage::Format_ARGB4444_Premultiplied:
    case QImage::Format_RGBA8888_Premultiplied:
    case QImage::Format_A2BGR30_Premultiplied:
    case QImage::Format_A2RGB30_Premultiplied:
    case QImage::Format_RGBA64_Premultiplied:
    case QImage::Format_RGBA16FPx4_Premultiplied:
    case QImage::Format_RGBA32FPx4_Premultiplied:
        return true;
    default:
        return false;
    }
}

// Qt converts a large picture on a pool of threads and waits for the pieces; when no thread can
// start (a memory limit) that wait never ends. Strips of at most 64 KB are converted on the
// calling thread, with the same per-pixel conversion, so the pixels are the same. A null image
// when memory ran out.
QImage ConvertInStrips(const QImage& source, QImage::Format format)
{
    QImage converted(source.size(), format);
    if (converted.isNull())
        return converted;
    const qsizetype stride = source.bytesPerLine();
    const int rows = int(std::max<qsizetype>(1, (qsizetype(1) << 16) / std::max<qsizetype>(stride, 1)));
    const QList<QRgb> colours = source.colorTable();
    for (int top = 0; top < source.height(); top += rows) {
        const int count = std::min(rows, source.height() - top);
        QImage strip(source.constScanLine(top), source.width(), count, stride, source.format());
        if (!colours.isEmpty())
            strip.setColorTable(colours);
        const QImage piece = strip.convertToFormat(format);
        if (piece.isNull())
            return QImage();
        const size_t length = size_t(std::min(piece.bytesPerLine(), converted.bytesPerLine()));
        for (int row = 0; row < count; ++row)
            std::memcpy(converted.scanLine(top + row), piece.constScanLine(row), length);
    }
    return converted;
}

// Brings a decoded picture to one of the two raster layouts: RGB32 when it has no alpha,
// ARGB32 (straight alpha) when it has. A null image when memory ran out.
QImage ToRasterLayout(QImage image)
{
    if (!image.hasAlphaChannel())
        return image.format() == QImage::Format_RGB32 ? image : ConvertInStrips(image, QImage::Format_RGB32);
    if (image.format() == QImage::Format_ARGB32)
        return image;
    if (IsPremultiplied(image.format())) {
        // The stored colours are premultiplied already; keep them as they are rather than
        // dividing by alpha, and read the same bytes as straight ARGB.
        if (image.format() != QImage::Format_ARGB32_Premultiplied)
            image = ConvertInStrips(image, QImage::Format_ARGB32_Premultiplied);
        image.reinterpretAsFormat(QImage::Format_ARGB32);
        return image;
    }
    return ConvertInStrips(image, QImage::Format_ARGB32);
}

// Vector drawings are rendered through fonts and take what their text costs; an inflated .svgz
// may be a thousand times its file.
constexpr qint64 kMaxDrawingBytes = kRasterMaxDrawingBytes;

bool IsDrawing(const QByteArray& format)
{
    return format == "svg" || format == "svgz";
}

// Inflates a gzip stream, stopping once more than limit bytes come out. False for a stream that
// is damaged or too large (tooLarge says which).
bool Inflate(QByteArrayView packed, qint64 limit, QByteArray& out, bool& tooLarge)
{
    tooLarge = false;
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = uInt(std::min<qsizetype>(packed.size(), qsizetype(UINT_MAX)));
    int result = Z_OK;
    out.clear();
    while (result == Z_OK) {
        if (out.size() > limit) {
            tooLarge = true;
            break;
        }
        const qsizetype before = out.size();
        out.resize(before + (qsizetype(1) << 20));
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + before);
        stream.avail_out = 1u << 20;
        result = inflate(&stream, Z_NO_FLUSH);
        out.resize(out.size() - qsizetype(stream.avail_out));
    }
    inflateEnd(&stream);
    return !tooLarge && result == Z_STREAM_END;
}

quint32 BigEndian32(const uchar* at)
{
    return quint32(at[0]) << 24 | quint32(at[1]) << 16 | quint32(at[2]) << 8 | quint32(at[3]);
}

qint32 LittleEndian32(const uchar* at)
{
    return qint32(quint32(at[0]) | quint32(at[1]) << 8 | quint32(at[2]) << 16 | quint32(at[3]) << 24);
}

// The size a PNG or BMP header claims, for when Qt's reader gives up on the header before
// telling (it refuses absurd BMPs itself, and a PNG cut short after its header reports nothing),
// so that such a file is named too large rather than no picture.
QSize ClaimedByHeader(QByteArrayView head)
{
    if (head.size() < 26)
        return {};
    const auto* bytes = reinterpret_cast<const uchar*>(head.constData());
    if (head.startsWith("\x89PNG\r\n\x1a\n") && head.sliced(12, 4) == QByteArrayView("IHDR"))
        return QSize(int(qMin<quint32>(BigEndian32(bytes + 16), INT_MAX)),
                     int(qMin<quint32>(BigEndian32(bytes + 20), INT_MAX)));
    if (head.startsWith("BM")) {
        const qint32 width = LittleEndian32(bytes + 18);
        const qint32 height = LittleEndian32(bytes + 22);
        if (width > 0 && height != 0 && height != INT_MIN)
            return QSize(width, height < 0 ? -height : height);
    }
    return {};
}

// Qt's conversion gives an index beyond a short colour table a colour of its own choosing; ours
// is black (Raster.h).
void FillColourTable(QImage& image)
{
    if (image.colorCount() == 0 || image.colorCount() >= 256)
        return;
    QList<QRgb> table = image.colorTable();
    table.resize(256, kBeyondPaletteColour);
    image.setColorTable(table);
}

} // namespace

// A part that claims far more than the file holds is refused before decoding, data that ends
// early after it (PictureIntegrity.h).

RasterLoadError LoadWithQtPlugins(QIODevice& device, QByteArrayView bytes, QImage& out)
{
    RaiseDecodeLimitOnce();
    QImageReader reader(&device); // a QFile device still lends its suffix as a format hint
    if (!reader.canRead())
        return RasterLoadError::NotAPicture;
    const QByteArray format = reader.format();
    // Qt's JPEG reader takes an orientation from the thumbnail's directory too; a JPEG is put
    // upright by its own tag here, as the direct decoder does.
    const bool jpeg = format == "jpeg" || format == "jpg";
    reader.setAutoTransform(!jpeg);

    // A drawing's text needs fonts, which only a GUI application object has; without one Qt
    // aborts the program. Its packed form is unpacked here, within a bound.
    QByteArray drawing;
    QBuffer drawingBuffer(&drawing);
    if (IsDrawing(format)) {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return RasterLoadError::NeedsFonts;
        if (bytes.size() > kMaxDrawingBytes)
            return RasterLoadError::TooMuchData;
        drawing = bytes.toByteArray();
        if (drawing.startsWith("\x1f\x8b")) {
            QByteArray unpacked;
            bool tooLarge = false;
            if (!Inflate(drawing, kMaxDrawingBytes, unpacked, tooLarge))
                return tooLarge ? RasterLoadError::TooMuchData : RasterLoadError::Damaged;
            drawing = std::move(unpacked);
        }
        drawingBuffer.open(QIODevice::ReadOnly);
        reader.setDevice(&drawingBuffer);
        reader.setFormat("svg");
    }

    // Where the plugin would not give the stored colours from the file itself, it reads a copy
    // that does (StoredColoursForQt.h).
    QByteArray stored;
    QBuffer storedBuffer(&stored);
    if (!IsDrawing(format)) {
        stored = StoredColoursInput(bytes);
        if (!stored.isEmpty()) {
            storedBuffer.open(QIODevice::ReadOnly);
            reader.setDevice(&storedBuffer);
            reader.setFormat(format);
        }
    }

    QSize claimed = reader.size();
    if (!claimed.isValid() && !IsDrawing(format))
        claimed = ClaimedByHeader(bytes);
    if (claimed.isValid() && !WithinLimits(claimed))
        return RasterLoadError::TooLarge;
    if (!IsDrawing(format) && PictureClaimsPastItsEnd(format, bytes))
        return RasterLoadError::Damaged;

    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        // A picture of a sane size that could not be made may have found no memory for it.
        if (claimed.isValid() && QImage(claimed, QImage::Format_ARGB32).isNull())
            return RasterLoadError::OutOfMemory;
        return RasterLoadError::NotAPicture;
    }
    if (!WithinLimits(image.size()))
        return RasterLoadError::TooLarge;
    if (!IsDrawing(format) && PictureEndsEarly(format, bytes))
        return RasterLoadError::Damaged;
    if (image.format() == QImage::Format_Indexed8)
        FillColourTable(image);
    out = ToRasterLayout(std::move(image));
    if (jpeg && !out.isNull())
        out = TurnedUpright(out, JpegFileOrientation(reinterpret_cast<const uchar*>(bytes.data()),
                                                     std::size_t(bytes.size())));
    if (out.isNull())
        return RasterLoadError::OutOfMemory;
    return RasterLoadError::None;
}

bool IsDrawingFormat(const QByteArray& format)
{
    return IsDrawing(format);
}
