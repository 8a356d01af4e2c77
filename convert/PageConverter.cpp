#include "convert/PageConverter.h"

#include "convert/AreaResampler.h"
#include "convert/CanvasCopy.h"
#include "convert/DevicePageWriter.h"
#include "convert/GreyQuantisers.h"
#include "convert/PageGeometry.h"
#include "convert/PagePipeline.h"
#include "convert/Raster.h"
#include "fileio/NewFileWrite.h"

namespace {

ConvertOutcome Failure(ConvertError error, const QString& message)
{
    return ConvertOutcome{error, message};
}

ConvertOutcome LoadFailure(RasterLoadError error, const QString& sourcePath)
{
    switch (error) {
    case RasterLoadError::CannotOpen:
        return Failure(ConvertError::CannotOpen, QStringLiteral("Cannot open %1.").arg(sourcePath));
    case RasterLoadError::TooLarge:
        return Failure(ConvertError::TooLarge,
                       QStringLiteral("%1 is too large: pictures up to %2 pixels a side and %3 megapixels "
                                      "are taken.")
                           .arg(sourcePath)
                           .arg(kRasterMaxSide)
                           .arg(kRasterMaxPixels / 1000000));
    case RasterLoadError::Damaged:
        return Failure(
            ConvertError::Damaged,
            QStringLiteral("%1 is damaged: its picture data is broken or ends early.").arg(sourcePath));
    case RasterLoadError::NotAFile:
        return Failure(
            ConvertError::CannotOpen,
            QStringLiteral("%1 is not a regular file (a pipe, socket or device), so it was not read.")
                .arg(sourcePath));
    case RasterLoadError::OutOfMemory:
        return Failure(ConvertError::TooLarge,
                       QStringLiteral("%1 is too large for the memory available.").arg(sourcePath));
    case RasterLoadError::TooMuchData:
        return Failure(ConvertError::TooLarge,
                       QStringLiteral("%1 is too large: drawings up to %2 MB (unpacked) are read.")
                           .arg(sourcePath)
                           .arg(64));
    case RasterLoadError::NeedsFonts:
        return Failure(
            ConvertError::NotAPicture,
            QStringLiteral("%1 is a vector drawing, which needs fonts that this command did not load.")
                .arg(sourcePath));
    case RasterLoadError::NotAPicture:
    case RasterLoadError::None:
        break;
    }
    return Failure(ConvertError::NotAPicture,
                   QStringLiteral("%1 is not a picture that can be read.").arg(sourcePath));
}

ConvertOutcome OutOfMemory()
{
    return Failure(ConvertError::CannotWrite, QStringLiteral("Not enough memory to make the page."));
}

// Turns (if landscape), copies or fits the source onto a white 600 x 700 canvas.
bool DrawCanvas(const Raster& source, Raster& canvas)
{
    const bool landscape = IsLandscape(source.Width(), source.Height());
    const SourceTurn turn = landscape ? SourceTurn::QuarterAnticlockwise : SourceTurn::None;
    const int width = landscape ? source.Height() : source.Width();
    const int height = landscape ? source.Width() : source.Height();
    if (width == kDevicePageWidth && height == kDevicePageHeight)
        return CopyOntoCanvas(source, turn, canvas);
    const QRect target = FitTarget(width, height);
    // A strip too thin to cover one page pixel leaves the page white.
    if (target.isEmpty()) {
        FillWhite(canvas);
        return true;
    }
    FillWhiteAround(canvas, target);
    return StretchAreaAverage(source, canvas, target, turn);
}

} // namespace

namespace {

// Turns, fits, greys and quantises source into the 4-bit page raster.
ConvertOutcome DrawPage(const Raster& source, int dither, Raster& page)
{
    Raster canvas;
    if (!canvas.Create(kDevicePageWidth, kDevicePageHeight, 24))
        return OutOfMemory();
    if (!DrawCanvas(source, canvas))
        return Failure(ConvertError::NotAPicture,
                       QStringLiteral("The picture could not be drawn onto the page."));

    if (!page.Create(kDevicePageWidth, kDevicePageHeight, 4))
        return OutOfMemory();
    if (dither)
        QuantiseDiffused(canvas, page);
    else
        QuantiseDirect(canvas, page);
    return ConvertOutcome{};
}

} // namespace

ConvertOutcome EncodeLoadedPicture(const Raster& source, int dither, QByteArray& pageBytes)
{
    Raster page;
    const ConvertOutcome drawn = DrawPage(source, dither, page);
    if (!drawn.Written())
        return drawn;
    pageBytes = EncodeDevicePage(page.Image());
    if (pageBytes.isEmpty())
        return OutOfMemory();
    return ConvertOutcome{};
}

ConvertOutcome ConvertLoadedPicture(const Raster& source, const QString& pagePath, int dither,
                                    PageWrite write)
{
    Raster page;
    const ConvertOutcome drawn = DrawPage(source, dither, page);
    if (!drawn.Written())
        return drawn;

    QString error;
    if (write == PageWrite::KeepExisting) {
        if (!pagePath.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive))
            return Failure(ConvertError::CannotWrite,
                           QStringLiteral("Cannot write %1: pages are .bmp files.").arg(pagePath));
        switch (WriteNewFile(pagePath, EncodeDevicePage(page.Image()), &error)) {
        case NewFileWrite::Written:
            return ConvertOutcome{};
        case NewFileWrite::NameTaken:
            return Failure(ConvertError::PageTaken, error);
        case NewFileWrite::Failed:
            return Failure(ConvertError::CannotWrite, error);
        }
    }
    if (!page.Save(pagePath, &error))
        return Failure(ConvertError::CannotWrite, error);
    return ConvertOutcome{};
}

ConvertOutcome DescribeLoadFailure(RasterLoadError error, const QString& sourcePath)
{
    return LoadFailure(error, sourcePath);
}

ConvertOutcome ConvertPicture(const QString& sourcePath, const QString& pagePath, int dither, PageWrite write)
{
    Raster source;
    const RasterLoadError loaded = source.Load(sourcePath);
    if (loaded != RasterLoadError::None)
        return DescribeLoadFailure(loaded, sourcePath);
    return ConvertLoadedPicture(source, pagePath, dither, write);
}

int ConvertToDevicePage(const QString& sourcePath, const QString& pagePath, int dither)
{
    return ConvertPicture(sourcePath, pagePath, dither).Written() ? 1 : 0;
}
