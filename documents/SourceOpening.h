#pragma once
// What opening a page source takes and gives.

#include <QString>
#include <memory>

#include "documents/PageRanges.h"
#include "documents/PageSource.h"

struct SourceOptions {
    bool trimMargins = true; // documents only: pictures keep the converter's rule exactly
    PageRanges pages;        // which pages of a document or archive; all by default
};

enum class SourceOpenError {
    None,
    CannotOpen,   // missing, unreadable, or a folder
    Refused,      // damaged, protected, too large, not of its kind: message says which
    PagesOutside, // the page selection names pages the source does not have
};

struct SourceOpening {
    std::unique_ptr<PageSource> source; // set exactly when error == None
    SourceOpenError error = SourceOpenError::None;
    QString message;       // one sentence for the user when error != None
    int documentPages = 0; // every page the file holds (before selection), once known
};

// The sentence for a page selection that names pages beyond the document's last one.
QString PagesOutsideMessage(const QString& path, const PageRanges& pages, int documentPages);
