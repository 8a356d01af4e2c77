// SPDX-License-Identifier: GPL-3.0-or-later
#include "intake/ReflowedPdfPageSource.h"

#include "documents/PdfSource.h"
#include "documents/PdfWords.h"
#include "intake/IntakeMessages.h"
#include "text/TextPaginator.h"

namespace {

// Keeps the first failure of the source for its outcome.
void Note(SourceOutcome& outcome, IntakeRefusal refusal, const QString& error)
{
    // An empty error means nothing went wrong, so callers may pass on whatever they got without
    // testing it first.
    if (!outcome.error.isEmpty() || error.isEmpty())
        return;
    outcome.refusal = refusal;
    outcome.error = error;
}

} // namespace

// Reads the words of the selected pages, opens the PDF for drawing, then walks the parts
// ReflowPdfText makes of the words, in order. A drawn page goes to TakePicture, a text part is
// paginated straight into TakeTextPage. A page that fails is noted and the walk goes on; a stop or
// a page the sink declines ends it with what was noted so far.
SourceOutcome ReflowedPdfPageSource::Produce(PageSink& sink)
{
    const StopRequest stopping = [&sink] { return sink.Stopping(); };
    QString openError;
    std::unique_ptr<OpenedFile> file = OpenedFile::Open(m_path, &openError);
    // The words are read first, through the descriptor the drawing takes over afterwards.
    std::optional<std::vector<PdfPageWords>> words;
    if (file)
        words = ReadPdfWords(*file, m_documents.pages, m_documents.pageTimeBudget, stopping);
    // If the file could not be opened above, opening by path is still tried, so that a failure
    // comes back with the error code RefusalOf needs.
    const DocumentOpening opening =
        file ? PdfSource::Open(std::move(file), m_documents) : PdfSource::Open(m_path, m_documents);
    if (!opening.source)
        return {RefusalOf(opening.error, m_path), opening.message};
    // Asked before words is looked at: a reading cut short by a stop must not be reported as a
    // damaged PDF.
    if (sink.Stopping())
        return {};
    if (!words)
        return {IntakeRefusal::Damaged, PdfTextUnreadableMessage(m_path)};
    DocumentSource& document = *opening.source;

    SourceOutcome outcome;
    for (const ReflowPart& part : ReflowPdfText(*words)) {
        if (sink.Stopping())
            return outcome;
        if (part.IsDrawnPage()) {
            DocumentPage page = document.LoadPage(part.drawnPage, stopping);
            // A stop is no fault of the page, so nothing is noted for it.
            if (page.failure == DocumentFailure::Stopped)
                return outcome;
            if (page.failure != DocumentFailure::None) {
                Note(outcome, RefusalOf(page.failure, m_path, page.pictureError), page.error);
                continue;
            }
            // Drawn with errors: the page is taken, and the report says it may not be whole.
            Note(outcome, IntakeRefusal::Damaged, page.error);
            if (!sink.TakePicture(page.picture))
                return outcome;
            continue;
        }
        TextFlow flow;
        flow.lines = part.paragraphs;
        PaginateReport report;
        bool taken = true;
        PaginateTextFlow(
            flow, m_settings, m_text,
            [&sink, &taken](const Raster& page) { return taken = sink.TakeTextPage(page); }, report);
        // Noted before taken is looked at, so an error of the layout is kept even when the walk
        // ends here.
        Note(outcome, IntakeRefusal::CannotWrite, report.error);
        if (!taken)
            return outcome;
    }
    return outcome;
}
