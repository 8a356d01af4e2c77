// SPDX-License-Identifier: GPL-3.0-or-later
#include "intake/PreviewPicture.h"

#include <new>

#include "documents/DocumentSources.h"
#include "fileio/ErrorText.h"
#include "fileio/SourceFile.h"
#include "intake/IntakeMessages.h"
#include "intake/IntakeRouting.h"

namespace {

// Routes a file as the intake does and loads one picture from it, or says in a sentence why there
// is none. Names without an extension, texts and special files are turned away before any loading;
// a picture file is loaded directly, while a document is opened and only its last page made.
// Refused builds the results that have no picture, except that a picture file's own load error is
// put into the result directly.
PreviewPicture Refused(QString error)
{
    PreviewPicture refused;
    refused.error = std::move(error);
    return refused;
}

} // namespace

PreviewPicture LoadPreviewPicture(const QString& path, const ProcessingOptions& options,
                                  const StopRequest& stop)
{
    const ItemRouting routing = RoutingOf(path);
    if (routing.route == IntakeRoute::Skipped)
        return Refused(PreviewNoExtensionMessage(path));
    if (routing.route == IntakeRoute::Text || routing.epub)
        return Refused(PreviewOfTextMessage(path));
    // Never handed to a reader, as in the intake: a pipe waits for a writer forever.
    if (IsSpecialFile(path))
        return Refused(NotRegularFileMessage(path));
    try {
        PreviewPicture loaded;
        if (routing.route == IntakeRoute::Picture) {
            loaded.error = DescribeLoadError(loaded.picture.Load(path), path);
            return loaded;
        }
        const DocumentOpening opening =
            OpenDocumentSource(path, routing.document, DocumentOptionsFor(options));
        if (!opening.source)
            return Refused(opening.message);
        // Pages are counted from 0: of 12 pages the last is 11.
        const int last = opening.source->PageCount() - 1;
        DocumentPage page = opening.source->LoadPage(last, stop);
        if (page.picture.IsNull())
            return Refused(page.error);
        loaded.picture = std::move(page.picture);
        loaded.drawnForOptions = routing.document == DocumentKind::Pdf;
        return loaded;
    } catch (const std::bad_alloc&) {
        // Both ways of loading can run out of memory; it is reported as a sentence, since callers
        // expect no exception.
        return Refused(DescribeLoadError(RasterLoadError::OutOfMemory, path));
    }
}
