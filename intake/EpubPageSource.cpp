// SPDX-License-Identifier: GPL-3.0-or-later
#include "intake/EpubPageSource.h"

#include "documents/DocumentSource.h"
#include "documents/EpubBook.h"
#include "documents/PictureBytes.h"
#include "text/TextPaginator.h"

// Walks the book's parts in order, handing each picture or laid-out text page to the sink. After a
// part fails the rest still come, and the outcome keeps only the first failure; when the sink
// takes no more, it returns with what was noted so far.
SourceOutcome EpubPageSource::Produce(PageSink& sink)
{
    EpubReadOptions reading;
    reading.ruby = m_options.ruby;
    reading.chapterBreaks = m_options.chapterBreaks;
    // The whole book is read before any page is made, so a damaged one gives none.
    const EpubBook book = ReadEpub(m_path, reading);
    if (book.error != DocumentFailure::None)
        return {RefusalOf(book.error, m_path), book.message};
    SourceOutcome outcome;
    for (const EpubPart& part : book.parts) {
        if (sink.Stopping())
            return outcome;
        if (part.IsPicture()) {
            Raster picture;
            const RasterLoadError loaded = LoadPictureBytes(part.picture, picture);
            if (loaded != RasterLoadError::None) {
                if (outcome.error.isEmpty()) {
                    // Made only for its sentence, which names the picture and the book; no page
                    // comes of it.
                    const DocumentPage failed =
                        LoadFailurePage(loaded, QStringLiteral("%1 in %2").arg(part.name, m_path));
                    outcome.refusal = IntakeRefusal::Damaged;
                    outcome.error = failed.error;
                }
                continue;
            }
            if (!sink.TakePicture(picture))
                return outcome;
            continue;
        }
        // Each text part is laid out as a flow of its own, so text after a picture starts a new
        // page.
        TextFlow flow;
        flow.lines = part.text.lines;
        flow.pageBreaks = part.text.pageBreaks;
        PaginateReport report;
        // Keeps the sink's last answer, which the paginator's report isn't asked for; without it
        // the loop would go on to the next part after a refused page.
        bool taken = true;
        PaginateTextFlow(
            flow, m_settings, m_options,
            [&sink, &taken](const Raster& page) { return taken = sink.TakeTextPage(page); }, report);
        if (!report.error.isEmpty() && outcome.error.isEmpty()) {
            outcome.refusal = IntakeRefusal::CannotWrite;
            outcome.error = report.error;
        }
        if (!taken)
            return outcome;
    }
    return outcome;
}
