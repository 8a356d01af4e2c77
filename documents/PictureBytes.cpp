#include "documents/PictureBytes.h"

#include <QBuffer>
#include <QImageReader>

#include "documents/HeifPicture.h"

namespace {

// As for picture files: room for the largest picture taken at 8 bytes a pixel.
constexpr int kDecodeLimitMegabytes = int(kRasterMaxPixels * 8 / (1024 * 1024)) + 64;

bool WithinLimits(const QSize& size)
{
    return size.width() <= kRasterMaxSide && size.height() <= kRasterMaxSide &&
           qint64(size.width()) * size.height() <= kRasterMaxPixels;
}

} // namespace

RasterLoadError LoadPictureBytes(const QByteArray& bytes, Raster& raster)
{
    raster.Destroy();
    if (LooksLikeHeif(bytes))
        return LoadHeifBytes(bytes, raster);

    // Process-wide in Qt and the same value the picture files are read with; set before any read.
    static const bool limitSet = [] {
        if (QImageReader::allocationLimit() < kDecodeLimitMegabytes)
            QImageReader::setAllocationLimit(kDecodeLimitMegabytes);
        return true;
    }();
    (void)limitSet;

    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return RasterLoadError::NotAPicture;
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return RasterLoadError::NotAPicture;
    const QSize claimed = reader.size();
    if (claimed.isValid() && !WithinLimits(claimed))
        return RasterLoadError::TooLarge;
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return RasterLoadError::NotAPicture;
    if (!WithinLimits(image.size()))
        return RasterLoadError::TooLarge;
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    raster.Image() = std::move(image);
    return raster.IsNull() ? RasterLoadError::TooLarge : RasterLoadError::None;
}
