// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How each item of an intake is taken: the one routing decision, and the page source it gives.
//
// By the whole path, in this order: no "." at all: skipped; the text after the last "." is "txt"
// in any case: text; a PDF, a picture archive or a HEIF photo (DocumentKindOf, which may look at
// the first bytes), or an EPUB book ("epub"): a document; anything else: a picture. For the source, a path
// that is no regular file (a pipe, socket or device) is refused unread, and plugged-in sources are asked
// before the route is followed.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "documents/DocumentOpening.h"
#include "documents/DocumentSources.h"
#include "intake/IntakeReport.h"
#include "intake/PageSource.h"
#include "settings/PageSettings.h"
#include "settings/ProcessingOptions.h"

struct ItemRouting {
    IntakeRoute route = IntakeRoute::Skipped;
    DocumentKind document = DocumentKind::None; // which kind, for the Document route
    bool epub = false;                          // an EPUB book, for the Document route
};

ItemRouting RoutingOf(const QString& path);
inline IntakeRoute RouteOf(const QString& path)
{
    return RoutingOf(path).route;
}

struct RoutingOptions {
    const std::vector<PageSourceFactory>* sources = nullptr; // asked first, in order; may be null
    const DocumentOptions* documents = nullptr;              // how documents are taken; null: defaults
    QString textEncoding;                                    // for every text; empty: told from its bytes
    int jobs = 1;                                            // the batch's workers
    ProcessingOptions processing; // how a picture file is toned (and shaped), how a text is read and set
};

// How documents are taken under processing: documents (the batch's selection, margins, budget)
// with what the processing asks of their drawing. The one place this is decided, for the intake
// and for its preview alike, so that a preview shows the pages the intake draws.
DocumentOptions DocumentOptionsFor(const ProcessingOptions& processing, DocumentOptions documents = {});
// True when a PDF page is drawn alike under processing a and b (DocumentOptionsFor gives both
// the same drawing): otherwise a page drawn for a is no page of b.
bool DrawnAlike(const ProcessingOptions& a, const ProcessingOptions& b);

// The source for entry.sourcePath, with entry.route set; null for an item that gives no page, with
// entry.refusal and entry.error saying why. settings must outlive the source.
std::unique_ptr<PageSource> SourceFor(IntakeEntry& entry, const PageSettings& settings,
                                      const RoutingOptions& options);

// True when the items of paths (BatchItems.h) hold a PDF or a picture archive.
bool AnyDocumentIn(const QStringList& paths);
// Before a batch with a page selection: the sentence saying that a PDF or archive among the items
// of paths lacks a page that documents.pages names; empty when each has them all, or when every
// page is taken. Opens each document once.
QString PagesOutsideAnyDocument(const QStringList& paths, const DocumentOptions& documents);
