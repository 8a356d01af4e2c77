// SPDX-License-Identifier: GPL-3.0-or-later
#include "intake/DocumentPageSource.h"

#include "intake/IntakeMessages.h"
#include "intake/PagesAhead.h"

namespace {

// text ending as a sentence does, so that another can follow it.
QString Sentence(QString text)
{
    text = text.trimmed();
    if (!text.isEmpty() && !text.endsWith(u'.') && !text.endsWith(u'!') && !text.endsWith(u'?'))
        text += u'.';
    return text;
}

} // namespace

SourceOutcome DocumentPageSource::Produce(PageSink& sink)
{
    const DocumentOpening opening = OpenDocumentSource(m_path, m_kind, m_options);
    if (!opening.source)
        return {RefusalOf(opening.error, m_path), opening.message};
    DocumentSource& document = *opening.source;

    SourceOutcome outcome;
    m_skipped = document.Skipped();
    int failed = 0;
    PagesAhead pages(document, m_pageJobs, [&sink](qint64 bytes, const std::function<bool()>& stop) {
        return sink.ReservePixels(bytes, stop);
    });
    for (;;) {
        // A stop is not a refusal: the batch reports it itself.
        std::optional<MadePage> next = pages.Next([&sink] { return sink.Stopping(); });
        if (!next)
            break;
        DocumentPage& page = next->page;
        if (page.failure == DocumentFailure::Stopped)
            return outcome;
        if (page.failure != DocumentFailure::None) {
            if (++failed == 1 && outcome.error.isEmpty()) {
                outcome.refusal = RefusalOf(page.failure, m_path, page.pictureError);
                outcome.error = page.error;
            }
            continue;
        }
        // Drawn with errors: the page is taken, and the report says it may not be whole.
        if (!page.error.isEmpty() && outcome.error.isEmpty()) {
            outcome.refusal = IntakeRefusal::Damaged;
            outcome.error = page.error;
        }
        if (!sink.TakePicture(page.picture, std::move(next->pixels)))
            return outcome;
    }
    if (failed > 1)
        outcome.error = Sentence(outcome.error) + u' ' +
                        DocumentPagesNotMadeMessage(failed, document.PageCount(), m_path);
    return outcome;
}
