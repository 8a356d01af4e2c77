#pragma once
// ConvertToNextPage: how every producer (a dropped or pasted picture, each text page) writes
// the work folder's next page.
//
// The page takes the next free number after PageCounter and never replaces a file: should one
// appear under the chosen name before the page is in place (another program, a second
// window), the page takes the next free number instead. PageCounter becomes the page's number
// only when it was written.

#include <QString>

#include "pagefolder/WorkFolder.h"
#include "convert/PageConverter.h"

struct NextPageOutcome {
    ConvertOutcome outcome;
    QString pagePath; // the page written; empty when none was
};

NextPageOutcome ConvertToNextPage(const QString& sourcePath, int dither, WorkFolder& folder);
