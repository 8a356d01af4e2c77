// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ConvertToNextPage: how every producer (a dropped or pasted picture, each text page) writes
// the work folder's next page.
//
// The page takes the next free number after PageCounter and never replaces a file: should one
// appear under the chosen name before the page is in place (another program, a second
// window, another run of the companion), the page takes the next free number instead, as often as
// it must. PageCounter becomes the page's number when it was written, and moves past every number
// found taken on the way (a page of the folder, as the next listing would count it); a page that
// could not be made leaves it as it was.

#include <QString>

#include "convert/PageConverter.h"
#include "pagefolder/WorkFolder.h"

struct NextPageOutcome {
    ConvertOutcome outcome;
    QString pagePath; // the page written; empty when none was
};

NextPageOutcome ConvertToNextPage(const QString& sourcePath, int dither, WorkFolder& folder);
