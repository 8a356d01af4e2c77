// SPDX-License-Identifier: GPL-3.0-or-later
#include "intake/IntakeRouting.h"

#include <algorithm>

#include "fileio/ErrorText.h"
#include "fileio/SourceFile.h"
#include "intake/BatchItems.h"
#include "intake/DocumentPageSource.h"
#include "intake/EpubPageSource.h"
#include "intake/FileSources.h"
#include "intake/IntakeMessages.h"
#include "intake/ReflowedPdfPageSource.h"

namespace {

bool HasPages(DocumentKind kind)
{
    return kind == DocumentKind::Pdf || kind == DocumentKind::Archive;
}

} // namespace

ItemRouting RoutingOf(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot < 0)
        return {IntakeRoute::Skipped, DocumentKind::None};
    if (QStringView(path).mid(dot + 1).compare(u"txt", Qt::CaseInsensitive) == 0)
        return {IntakeRoute::Text, DocumentKind::None};
    if (QStringView(path).mid(dot + 1).compare(u"epub", Qt::CaseInsensitive) == 0)
        return {IntakeRoute::Document, DocumentKind::None, true};
    const DocumentKind kind = DocumentKindOf(path);
    return {kind == DocumentKind::None ? IntakeRoute::Picture : IntakeRoute::Document, kind};
}

DocumentOptions DocumentOptionsFor(const ProcessingOptions& processing, DocumentOptions documents)
{
    // A PDF's double pages are split after drawing: they are drawn for their halves.
    documents.spreadHalves = processing.spreads != SpreadHandling::Turn;
    return documents;
}

bool DrawnAlike(const ProcessingOptions& a, const ProcessingOptions& b)
{
    // What DocumentOptionsFor takes from the processing, and no more.
    return DocumentOptionsFor(a).spreadHalves == DocumentOptionsFor(b).spreadHalves;
}

std::unique_ptr<PageSource> SourceFor(IntakeEntry& entry, const PageSettings& settings,
                                      const RoutingOptions& options)
{
    const ItemRouting routing = RoutingOf(entry.sourcePath);
    entry.route = routing.route;
    // A pipe, socket or device is never handed to a reader: opening a pipe waits for a writer
    // forever, and a device never ends.
    if (routing.route != IntakeRoute::Skipped && IsSpecialFile(entry.sourcePath)) {
        entry.refusal = IntakeRefusal::CannotRead;
        entry.error = NotRegularFileMessage(entry.sourcePath);
        return nullptr;
    }
    if (options.sources) {
        for (const PageSourceFactory& factory : *options.sources) {
            if (std::unique_ptr<PageSource> source = factory(entry.sourcePath)) {
                entry.route = IntakeRoute::Document;
                return source;
            }
        }
    }
    switch (routing.route) {
    case IntakeRoute::Text:
        return std::make_unique<TextFileSource>(entry.sourcePath, settings, options.textEncoding,
                                                options.processing.text);
    case IntakeRoute::Document: {
        if (routing.epub)
            return std::make_unique<EpubPageSource>(entry.sourcePath, settings, options.processing.text);
        if (routing.document == DocumentKind::Pdf && options.processing.reflow)
            return std::make_unique<ReflowedPdfPageSource>(
                entry.sourcePath, settings,
                DocumentOptionsFor(options.processing,
                                   options.documents ? *options.documents : DocumentOptions{}),
                options.processing.text);
        // A document's pages are made on every worker: decoding an archive's picture or drawing a PDF's
        // page is most of a page's work, and the batch's pixel budget, not the helpers, bounds the
        // pictures held at once.
        return std::make_unique<DocumentPageSource>(
            entry.sourcePath, routing.document,
            DocumentOptionsFor(options.processing,
                               options.documents ? *options.documents : DocumentOptions{}),
            std::max(options.jobs, 1));
    }
    case IntakeRoute::Picture:
        return std::make_unique<PictureFileSource>(entry.sourcePath, settings.Dither, options.processing);
    case IntakeRoute::Skipped:
        break;
    }
    entry.refusal = IntakeRefusal::NoExtension;
    entry.error = NoExtensionMessage();
    return nullptr;
}

bool AnyDocumentIn(const QStringList& paths)
{
    const QStringList items = BatchItemPaths(paths);
    return std::any_of(items.cbegin(), items.cend(),
                       [](const QString& path) { return HasPages(RoutingOf(path).document); });
}

QString PagesOutsideAnyDocument(const QStringList& paths, const DocumentOptions& documents)
{
    if (documents.pages.IsAll())
        return {};
    for (const QString& path : BatchItemPaths(paths)) {
        const DocumentKind kind = RoutingOf(path).document;
        if (!HasPages(kind))
            continue;
        const DocumentOpening opening = OpenDocumentSource(path, kind, documents);
        if (opening.error == DocumentFailure::PagesOutside)
            return opening.message;
    }
    return {};
}
