// Raster::Load: decoding picture files into rasters.
//
// The first bytes choose the decoder: JPEG and PNG go to their libraries directly
// (DirectDecoding.h), everything else, and the kinds those leave aside, to Qt's image plugins,
// so every format Qt reads is taken. The size a file claims is checked before the decoder
// allocates anything, so a forged header cannot make us reserve gigabytes. The orientation tag
// is applied (JPEG's Exif block, or whatever Qt's reader reports for other formats); colours
// under transparent pixels stay as stored (no premultiplying).

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <climits>

#include "convert/DirectDecoding.h"
#include "fileio/SourceFile.h"
#include "convert/Raster.h"

namespace {

// Enough for the largest picture we accept at 8 bytes a pixel (16-bit PNGs decode that wide).
constexpr int kDecodeLimitMegabytes = int(kRasterMaxPixels * 8 / (1024 * 1024)) + 64;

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

// Brings a decoded picture to one of the two raster layouts: RGB32 when it has no alpha,
// ARGB32 (straight alpha) when it has.
QImage ToRasterLayout(QImage image)
{
    if (!image.hasAlphaChannel()) {
        if (image.format() != QImage::Format_RGB32)
            image.convertTo(QImage::Format_RGB32);
        return image;
    }
    if (image.format() == QImage::Format_ARGB32)
        return image;
    if (IsPremultiplied(image.format())) {
        // The stored colours are premultiplied already; keep them as they are rather than
        // dividing by alpha, and read the same bytes as straight ARGB.
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
        image.reinterpretAsFormat(QImage::Format_ARGB32);
        return image;
    }
    image.convertTo(QImage::Format_ARGB32);
    return image;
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
QSize ClaimedByHeader(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = file.read(26);
    if (head.size() < 26)
        return {};
    const auto* bytes = reinterpret_cast<const uchar*>(head.constData());
    if (head.startsWith("\x89PNG\r\n\x1a\n") && head.mid(12, 4) == "IHDR")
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

// The limit is process-wide in Qt; thumbnails load on several threads, so set it exactly once.
void RaiseDecodeLimitOnce()
{
    static const bool raised = [] {
        QImageReader::setAllocationLimit(kDecodeLimitMegabytes);
        return true;
    }();
    (void)raised;
}

RasterLoadError FromDirect(DirectDecode result)
{
    switch (result) {
    case DirectDecode::Decoded:
        return RasterLoadError::None;
    case DirectDecode::NotAPicture:
    case DirectDecode::Unsupported:
        return RasterLoadError::NotAPicture;
    case DirectDecode::Damaged:
        return RasterLoadError::Damaged;
    case DirectDecode::TooLarge:
        return RasterLoadError::TooLarge;
    }
    return RasterLoadError::NotAPicture;
}

// JPEG and PNG straight from their libraries; Unsupported for every other kind.
DirectDecode DecodeDirectly(const uchar* data, std::size_t size, QImage& image)
{
    switch (SniffFormat(data, size)) {
    case SniffedFormat::Jpeg:
        return DecodeJpeg(data, size, image);
    case SniffedFormat::Png:
        return DecodePng(data, size, image);
    case SniffedFormat::Other:
        break;
    }
    return DirectDecode::Unsupported;
}

// Through Qt's plugins, from device (positioned at the start); headerPath, when there is one,
// lets a header Qt gives up on still name its claimed size.
RasterLoadError LoadWithQt(QIODevice& device, const QString& headerPath, QImage& out)
{
    QImageReader reader(&device); // a QFile device still lends its suffix as a format hint
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return RasterLoadError::NotAPicture;
    QSize claimed = reader.size();
    if (!claimed.isValid() && !headerPath.isEmpty())
        claimed = ClaimedByHeader(headerPath);
    if (claimed.isValid() && !WithinLimits(claimed))
        return RasterLoadError::TooLarge;

    QImage image;
    if (!reader.read(&image) || image.isNull())
        return RasterLoadError::NotAPicture;
    if (!WithinLimits(image.size()))
        return RasterLoadError::TooLarge;
    out = ToRasterLayout(std::move(image));
    if (out.isNull())
        return RasterLoadError::NotAPicture;
    return RasterLoadError::None;
}

} // namespace

RasterLoadError Raster::Load(const QString& path)
{
    Destroy();
    RaiseDecodeLimitOnce();
    // A pipe, socket or device is never opened for a blocking read.
    SourceFile file;
    if (OpenSourceFile(path, file) != SourceOpen::Opened)
        return RasterLoadError::CannotOpen;

    uchar head[8] = {};
    const qint64 headSize = file.peek(reinterpret_cast<char*>(head), sizeof head);
    if (headSize > 0 && SniffFormat(head, std::size_t(headSize)) != SniffedFormat::Other) {
        // The whole file is read by the decoder in one go; mapping it spares a copy.
        const qint64 size = file.size();
        const uchar* mapped = size > 0 ? file.map(0, size) : nullptr;
        QByteArray bytes;
        if (!mapped) {
            bytes = file.readAll();
            mapped = reinterpret_cast<const uchar*>(bytes.constData());
        }
        const qint64 available =
            mapped == reinterpret_cast<const uchar*>(bytes.constData()) ? bytes.size() : size;
        const DirectDecode direct = DecodeDirectly(mapped, std::size_t(available), m_image);
        if (direct != DirectDecode::Unsupported)
            return FromDirect(direct);
        if (!file.seek(0))
            return RasterLoadError::CannotOpen;
    }
    return LoadWithQt(file, path, m_image);
}

RasterLoadError Raster::LoadBytes(const QByteArray& bytes)
{
    Destroy();
    RaiseDecodeLimitOnce();
    const DirectDecode direct =
        DecodeDirectly(reinterpret_cast<const uchar*>(bytes.constData()), std::size_t(bytes.size()), m_image);
    if (direct != DirectDecode::Unsupported)
        return FromDirect(direct);
    QByteArray copy = bytes; // shares the data; QBuffer wants a non-const array
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return RasterLoadError::CannotOpen;
    return LoadWithQt(buffer, QString(), m_image);
}
