// SPDX-License-Identifier: GPL-3.0-or-later
#include "intake/PastedIntake.h"

#include <new>

#include "convert/PagePipeline.h"
#include "fileio/TemporaryFile.h"
#include "imaging/Raster.h"
#include "intake/IntakeLeftovers.h"
#include "intake/IntakeMessages.h"
#include "pagefolder/NextPageWriter.h"
#include "pagefolder/PageListing.h"

namespace {

// Turns pasted text or a pasted bitmap into pages by writing it to a hand-over file in the work
// folder and giving that file's path to the intake. The TemporaryFile stands in the scope of the
// public function, so the file is there while its pages are made. Text goes to TakeInBatch; a
// bitmap goes through TakeInPicture, which calls the batch only when the processing changes the
// page's shape, and otherwise encodes and writes a single page itself.
void TakeInPicture(IntakeEntry& entry, const PageSettings& settings, WorkFolder& folder,
                   const ProcessingOptions& processing)
{
    entry.route = IntakeRoute::Picture;
    if (!processing.ShapeIsPlain()) {
        // Split or cut into several pages: the batch writes them in order.
        BatchOptions options;
        options.processing = processing;
        // Only the processing is set in options, so this batch runs without progress or cancel.
        const IntakeReport report = TakeInBatch({entry.sourcePath}, settings, folder, options);
        if (!report.entries.isEmpty()) {
            entry = report.entries.first();
            // The batch's entry has replaced the whole of this one, so the route is set again.
            entry.route = IntakeRoute::Picture;
        }
        return;
    }
    QByteArray page;
    ConvertOutcome made;
    try {
        made = EncodePictureFile(entry.sourcePath, settings.Dither, page, processing);
    } catch (const std::bad_alloc&) {
        // Running out of memory becomes an outcome like any other failed conversion, so it ends in
        // the entry's error and refusal instead of leaving as an exception.
        made = {ConvertError::PictureRefused,
                DescribeLoadError(RasterLoadError::OutOfMemory, entry.sourcePath),
                RasterLoadError::OutOfMemory};
    }
    if (!made.Written()) {
        entry.error = made.message;
        entry.refusal = RefusalOf(made, entry.sourcePath);
        return;
    }
    // The page is complete in memory before a number is asked for, so a failed conversion adds
    // nothing to the folder.
    const NextPageWrite written = WriteNextPage(folder, page);
    if (!written.Written()) {
        entry.error = written.error;
        entry.refusal = IntakeRefusal::CannotWrite;
        return;
    }
    entry.pagesWritten.append(written.pagePath);
}

} // namespace

IntakeReport TakeInPastedTextAsBatch(const QString& text, const PageSettings& settings, WorkFolder& folder,
                                     const BatchOptions& options)
{
    QString error;
    TemporaryFile file(folder.Path(), kPastedTextPrefix, kPastedTextSuffix, &error);
    // When the file did not open, Replace is not called, and error keeps the reason the
    // constructor gave.
    if (!file.IsOpen() || !file.Replace(QByteArray("\xEF\xBB\xBF") + text.toUtf8(), &error)) {
        IntakeReport report;
        IntakeEntry entry;
        entry.route = IntakeRoute::Text;
        entry.sourcePath = file.Path();
        entry.error = PastedTextNotWrittenMessage(error);
        entry.refusal = IntakeRefusal::CannotWrite;
        report.entries << entry;
        // TakeInBatch is not reached on this path, so the listing and the folder's counter are
        // brought up to date here.
        report.listing = ListPages(folder.Path());
        folder.SetPageCounter(report.listing.pageCounter);
        return report;
    }
    return TakeInBatch({file.Path()}, settings, folder, options);
}

IntakeEntry TakeInPastedImage(const QImage& image, const PageSettings& settings, WorkFolder& folder,
                              const ProcessingOptions& processing)
{
    IntakeEntry entry;
    entry.route = IntakeRoute::Picture;
    if (image.isNull()) {
        entry.error = PastedPictureEmptyMessage();
        return entry;
    }

    // Alpha dropped, colours as stored: go through the non-premultiplied form first.
    const QImage picture = image.convertToFormat(QImage::Format_ARGB32).convertToFormat(QImage::Format_RGB32);
    // The image was not null above, so a null one here means that a converted copy could not be
    // made.
    if (picture.isNull()) {
        entry.error = PastedPictureTooLargeMessage();
        return entry;
    }
    const QByteArray png = EncodePng(picture, true);
    if (png.isEmpty()) {
        entry.error = PastedPictureNotEncodedMessage();
        return entry;
    }
    QString error;
    TemporaryFile file(folder.Path(), kPastedImagePrefix, kPastedImageSuffix, &error);
    // Set before the file is checked, so an entry that failed to be written carries the path too.
    entry.sourcePath = file.Path();
    if (!file.IsOpen() || !file.Replace(png, &error)) {
        entry.error = PastedPictureNotWrittenMessage(error);
        return entry;
    }
    TakeInPicture(entry, settings, folder, processing);
    return entry;
}
