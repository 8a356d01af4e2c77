// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What opening a document source takes and gives.

#include <QString>
#include <chrono>
#include <memory>

#include "documents/DocumentSource.h"
#include "documents/PageRanges.h"

struct DocumentOptions {
    bool trimMargins = true; // documents only: pictures keep the converter's rule exactly
    PageRanges pages;        // which pages of a document or archive; all by default
    // A PDF page that takes longer to draw is refused: no page of a book takes this long.
    std::chrono::milliseconds pageTimeBudget{30000};
    // PDF pages wider than tall are split into their halves after drawing (SpreadHandling Split
    // or Both): such a page is drawn so that each half is at its own fitted size, as sharp as a
    // picture's half, instead of at the whole page's size and then enlarged.
    bool spreadHalves = false;
};

struct DocumentOpening {
    std::unique_ptr<DocumentSource> source;        // set exactly when error == None
    DocumentFailure error = DocumentFailure::None; // never PictureRefused or Stopped
    QString message;                               // one sentence for the user when error != None
    int documentPages = 0;                         // every page the file holds (before selection), once known
};

// The sentence for a page selection that names pages beyond the document's last one.
QString PagesOutsideMessage(const QString& path, const PageRanges& pages, int documentPages);
// The sentence for page (from 1) of path that did not finish drawing within budget.
QString PageTooSlowMessage(int page, const QString& path, std::chrono::milliseconds budget);
