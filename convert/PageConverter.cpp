// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/PageConverter.h"

#include <QCoreApplication>

#include "convert/AreaResampler.h"
#include "convert/CanvasCopy.h"
#include "convert/DevicePageWriter.h"
#include "convert/GreyQuantisers.h"
#include "convert/PageCanvas.h"
#include "convert/PageGeometry.h"
#include "convert/PagePipeline.h"
#include "fileio/ErrorText.h"
#include "fileio/SourceFile.h"
#include "fileio/WholeFileReplacement.h"
#include "imaging/PictureSniffing.h"
#include "imaging/Raster.h"
#include "processing/PageShaping.h"

#include <utility>
#include <vector>

namespace {

// One of the converter's own failures, with its sentence.
ConvertOutcome Failure(ConvertError error, const QString& pagePath = QString(),
                       const QString& reason = QString())
{
    return ConvertOutcome{error, DescribeConvertError(error, pagePath, reason)};
}

// The picture gave no raster: the imaging level's reason and words.
ConvertOutcome LoadFailure(RasterLoadError error, const QString& sourcePath)
{
    return ConvertOutcome{ConvertError::PictureRefused, DescribeLoadError(error, sourcePath), error};
}

ConvertOutcome OutOfMemory()
{
    return Failure(ConvertError::OutOfMemory);
}

// Turns (if landscape), copies or fits the source onto a white 600 x 700 canvas; area receives
// the part of the canvas the picture covers.
bool DrawCanvas(const Raster& source, Raster& canvas, QRect& area)
{
    return DrawCanvasPixels(source.View(), canvas.View(), area);
}

} // namespace

namespace {

// Greys and quantises the canvas into the 4-bit page raster; area is where the picture lies on it.
ConvertOutcome QuantiseCanvas(const Raster& canvas, int dither, const ProcessingOptions& options,
                              const QRect& area, Raster& page)
{
    if (!page.Create(kDevicePageWidth, kDevicePageHeight, 4))
        return OutOfMemory();
    // The page rule's own quantisers unless an option asks for more, so its pages stay its own.
    if (!options.ToneIsIdentity() || (dither && !options.DiffusionIsPlain()))
        QuantiseProcessed(canvas, dither, options, area, page);
    else if (dither)
        QuantiseDiffused(canvas, page);
    else
        QuantiseDirect(canvas, page);
    return ConvertOutcome{};
}

// Turns, fits, greys and quantises source into the 4-bit page raster.
ConvertOutcome DrawPage(const Raster& source, int dither, const ProcessingOptions& options, Raster& page)
{
    Raster canvas;
    if (!canvas.Create(kDevicePageWidth, kDevicePageHeight, 24))
        return OutOfMemory();
    QRect area;
    if (!DrawCanvas(source, canvas, area))
        return Failure(ConvertError::CannotDraw);
    return QuantiseCanvas(canvas, dither, options, area, page);
}

// The canvas of a JPEG or PNG file, drawn without Qt (PageCanvas.h). False when the file is not
// one to draw this way (then nothing was decided); true with outcome set otherwise.
bool CanvasFromFile(const QString& sourcePath, Raster& canvas, QRect& area, ConvertOutcome& outcome)
{
    SourceFile file;
    if (OpenSourceFile(sourcePath, file) != SourceOpen::Opened)
        return false;
    uchar head[8] = {};
    const qint64 headSize = file.peek(reinterpret_cast<char*>(head), sizeof head);
    if (headSize <= 0 || SniffFormat(head, std::size_t(headSize)) == SniffedFormat::Other)
        return false;
    // Read, not mapped: a file cut short meanwhile by another program must end the decode as
    // damaged, not the process with SIGBUS.
    const QByteArray contents = file.size() > 0 ? file.read(file.size()) : QByteArray();
    if (contents.isEmpty())
        return false;
    PixelBuffer pixels;
    const CanvasOutcome drawn = DrawCanvasFromBytes(reinterpret_cast<const uchar*>(contents.constData()),
                                                    std::size_t(contents.size()), pixels, area);
    switch (drawn.made) {
    case CanvasOutcome::Made::LeftAside:
        return false;
    case CanvasOutcome::Made::Refused:
        outcome = drawn.error == ConvertError::PictureRefused ? LoadFailure(drawn.picture, sourcePath)
                                                              : Failure(drawn.error);
        return true;
    case CanvasOutcome::Made::Canvas:
        break;
    }
    canvas.Adopt(std::move(pixels));
    outcome = ConvertOutcome{};
    return true;
}

// The page raster for a picture file: streamed where it can be, else from the whole picture.
ConvertOutcome MakePage(const QString& sourcePath, int dither, const ProcessingOptions& options, Raster& page)
{
    ConvertOutcome outcome;
    Raster canvas;
    QRect area;
    if (CanvasFromFile(sourcePath, canvas, area, outcome))
        return outcome.Written() ? QuantiseCanvas(canvas, dither, options, area, page) : outcome;
    Raster source;
    const RasterLoadError loaded = source.Load(sourcePath);
    if (loaded != RasterLoadError::None)
        return LoadFailure(loaded, sourcePath);
    return DrawPage(source, dither, options, page);
}

ConvertOutcome WritePage(const Raster& page, const QString& pagePath)
{
    QString error;
    if (!pagePath.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive)) {
        if (!page.Save(pagePath, &error))
            return ConvertOutcome{ConvertError::CannotWrite, error};
        return ConvertOutcome{};
    }
    QString reason;
    if (!ReplaceFileWhole(pagePath, EncodeDevicePage(page.Image()), &reason))
        return Failure(ConvertError::CannotWrite, pagePath, reason);
    return ConvertOutcome{};
}

ConvertOutcome Encode(const Raster& page, QByteArray& pageBytes)
{
    pageBytes = EncodeDevicePage(page.Image());
    if (pageBytes.isEmpty())
        return OutOfMemory();
    return ConvertOutcome{};
}

} // namespace

QString DescribeConvertError(ConvertError error, const QString& pagePath, const QString& reason)
{
    switch (error) {
    case ConvertError::None:
    case ConvertError::PictureRefused:
        break;
    case ConvertError::CannotDraw:
        return QCoreApplication::translate("Converter", "The picture could not be drawn onto the page.");
    case ConvertError::OutOfMemory:
        return QCoreApplication::translate("Converter", "Not enough memory to make the page.");
    case ConvertError::CannotWrite:
        return CannotWriteMessage(pagePath, reason);
    }
    return QString();
}

ConvertOutcome EncodeLoadedPicture(const Raster& source, int dither, QByteArray& pageBytes,
                                   const ProcessingOptions& options)
{
    Raster page;
    ConvertOutcome drawn = DrawPage(source, dither, options, page);
    return drawn.Written() ? Encode(page, pageBytes) : drawn;
}

ConvertOutcome EncodePictureFile(const QString& sourcePath, int dither, QByteArray& pageBytes,
                                 const ProcessingOptions& options)
{
    Raster page;
    const ConvertOutcome made = MakePage(sourcePath, dither, options, page);
    return made.Written() ? Encode(page, pageBytes) : made;
}

ConvertOutcome ConvertPicture(const QString& sourcePath, const QString& pagePath, int dither,
                              const ProcessingOptions& options)
{
    Raster page;
    const ConvertOutcome made = MakePage(sourcePath, dither, options, page);
    return made.Written() ? WritePage(page, pagePath) : made;
}

QString NumberedPagePath(const QString& pagePath, int number)
{
    if (number <= 1)
        return pagePath;
    const qsizetype slash = pagePath.lastIndexOf(u'/');
    qsizetype dot = pagePath.lastIndexOf(u'.');
    if (dot <= slash + 1)
        dot = pagePath.size();
    return pagePath.left(dot) + QStringLiteral("-%1").arg(number) + pagePath.mid(dot);
}

ConvertOutcome ConvertPictureToPages(const QString& sourcePath, const QString& pagePath, int dither,
                                     const ProcessingOptions& options, QStringList* pagesWritten)
{
    if (options.ShapeIsPlain()) {
        ConvertOutcome made = ConvertPicture(sourcePath, pagePath, dither, options);
        if (made.Written() && pagesWritten)
            pagesWritten->append(pagePath);
        return made;
    }
    Raster source;
    const RasterLoadError loaded = source.Load(sourcePath);
    if (loaded != RasterLoadError::None)
        return LoadFailure(loaded, sourcePath);
    // Every page is made before the first is written: a picture that fails writes nothing.
    std::vector<Raster> pages;
    for (const Raster& part : ShapePictures(source, options, QSize(kDevicePageWidth, kDevicePageHeight))) {
        pages.emplace_back();
        ConvertOutcome drawn = DrawPage(part, dither, options, pages.back());
        if (!drawn.Written())
            return drawn;
    }
    source.Destroy();
    for (size_t i = 0; i < pages.size(); ++i) {
        const QString path = NumberedPagePath(pagePath, int(i) + 1);
        ConvertOutcome written = WritePage(pages[i], path);
        if (!written.Written())
            return written;
        if (pagesWritten)
            pagesWritten->append(path);
    }
    return ConvertOutcome{};
}

int ConvertToDevicePage(const QString& sourcePath, const QString& pagePath, int dither)
{
    return ConvertPicture(sourcePath, pagePath, dither).Written() ? 1 : 0;
}

bool DrawPageCanvas(const Raster& source, Raster& canvas, QRect& area)
{
    if (!canvas.Create(kDevicePageWidth, kDevicePageHeight, 24))
        return false;
    return DrawCanvas(source, canvas, area);
}

ConvertOutcome QuantisePageCanvas(const Raster& canvas, int dither, const ProcessingOptions& options,
                                  const QRect& area, Raster& page)
{
    return QuantiseCanvas(canvas, dither, options, area, page);
}
