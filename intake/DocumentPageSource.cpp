// SPDX-License-Identifier: GPL-3.0-or-later
#include "intake/DocumentPageSource.h"

#include <QFileInfo>

#include "intake/PagesAhead.h"

namespace {

IntakeRefusal RefusalOf(PageFailure failure)
{
    switch (failure) {
    case PageFailure::None:
        return IntakeRefusal::None;
    case PageFailure::NotAPicture:
        return IntakeRefusal::NotAPicture;
    case PageFailure::Damaged:
        return IntakeRefusal::Damaged;
    case PageFailure::TooLarge:
        return IntakeRefusal::TooLarge;
    case PageFailure::Protected:
        return IntakeRefusal::Protected;
    case PageFailure::Stopped:
        return IntakeRefusal::Stopped;
    }
    return IntakeRefusal::Damaged;
}

// text ending as a sentence does, so that another can follow it.
QString Sentence(QString text)
{
    text = text.trimmed();
    if (!text.isEmpty() && !text.endsWith(u'.') && !text.endsWith(u'!') && !text.endsWith(u'?'))
        text += u'.';
    return text;
}

} // namespace

IntakeRefusal RefusalOf(DocumentOpenError error, const QString& path)
{
    switch (error) {
    case DocumentOpenError::None:
        return IntakeRefusal::None;
    case DocumentOpenError::CannotOpen:
        return QFileInfo(path).isDir() ? IntakeRefusal::Folder : IntakeRefusal::CannotRead;
    case DocumentOpenError::Damaged:
        return IntakeRefusal::Damaged;
    case DocumentOpenError::Protected:
        return IntakeRefusal::Protected;
    case DocumentOpenError::TooLarge:
        return IntakeRefusal::TooLarge;
    case DocumentOpenError::Empty:
    case DocumentOpenError::PagesOutside:
        return IntakeRefusal::NoPages;
    }
    return IntakeRefusal::Damaged;
}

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
        if (page.failure == PageFailure::Stopped)
            return outcome;
        if (page.failure != PageFailure::None) {
            if (++failed == 1 && outcome.error.isEmpty()) {
                outcome.refusal = RefusalOf(page.failure);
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
        outcome.error =
            Sentence(outcome.error) + QStringLiteral(" %1 of the %2 pages of %3 could not be made.")
                                          .arg(failed)
                                          .arg(document.PageCount())
                                          .arg(m_path);
    return outcome;
}
