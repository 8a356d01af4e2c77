// SPDX-License-Identifier: GPL-3.0-or-later
#include "intake/FileSources.h"

#include <QFileInfo>
#include <new>

#include "convert/PagePipeline.h"
#include "text/TextPaginator.h"

// Takes one of two ways: a plain shape is encoded straight to a finished page, any other is loaded
// whole and left to the sink to shape.
SourceOutcome PictureFileSource::Produce(PageSink& sink)
{
    if (sink.Stopping())
        return {};
    // Held while the picture is decoded and made a page.
    const bool plain = m_processing.ShapeIsPlain();
    // The two ways hold different amounts in memory, so each reserves by its own measure, with
    // kUnknownPictureBytes handed in for both.
    PixelTicket pixels = sink.ReservePixels(plain ? PageBytesOfFile(m_path, kUnknownPictureBytes)
                                                  : DecodedBytesOfFile(m_path, kUnknownPictureBytes));
    // Asked again because a stop may have come while the reservation was being made.
    if (sink.Stopping())
        return {};
    if (!plain) {
        Raster picture;
        const RasterLoadError loaded = picture.Load(m_path);
        if (loaded != RasterLoadError::None) {
            const ConvertOutcome failure{ConvertError::PictureRefused, DescribeLoadError(loaded, m_path),
                                         loaded};
            return {RefusalOf(failure, m_path), failure.message};
        }
        // The ticket goes along with the picture, so its bytes stay counted after this method lets
        // go of them.
        sink.TakePicture(picture, std::move(pixels));
        return {};
    }
    QByteArray page;
    ConvertOutcome made;
    // Running out of memory becomes a refusal of this one picture instead of an exception leaving
    // the source.
    try {
        made = EncodePictureFile(m_path, m_dither, page, m_processing);
    } catch (const std::bad_alloc&) {
        return {IntakeRefusal::TooLarge, DescribeLoadError(RasterLoadError::OutOfMemory, m_path)};
    }
    if (!made.Written())
        return {RefusalOf(made, m_path), made.message};
    sink.TakePage(std::move(page));
    return {};
}

// Pages go to the sink as they are laid out, and the sink's answer goes back to the paginator.
SourceOutcome TextFileSource::Produce(PageSink& sink)
{
    PaginateReport report;
    const bool read = PaginateTextFile(
        m_path, m_settings, [&sink](const Raster& page) { return sink.TakePicture(page); }, &report,
        m_encoding, m_options);
    SourceOutcome outcome;
    outcome.guessedEncoding = report.guessedEncoding;
    // A false result means the text couldn't be read; an error beside a true one came later, while
    // pages were being made.
    if (!read) {
        outcome.refusal = QFileInfo(m_path).isDir() ? IntakeRefusal::Folder : IntakeRefusal::CannotRead;
        outcome.error = report.error;
    } else if (!report.error.isEmpty()) {
        outcome.refusal = IntakeRefusal::CannotWrite;
        outcome.error = report.error;
    }
    return outcome;
}
