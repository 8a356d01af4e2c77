// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// WriteNextPage: the one way a page enters the work folder, for every producer (a dropped or
// pasted picture, each text page, each page of a document).
//
// A page arrives as its finished bytes (a whole device page file), either in memory or written
// ahead into a hidden file beside the pages (PreparePage). It takes the next free number after
// PageCounter and never replaces a file: should one appear under the chosen name before the page
// is in place (another program, a second window, another run of the companion), the page takes
// the next free number instead, as often as it must. PageCounter becomes the page's number when it
// was written, and moves past every number found taken on the way (a page of the folder, as the
// next listing would count it); a page that could not be written leaves it as it was.

#include <QByteArray>
#include <QString>

#include "fileio/PreparedNewFile.h"
#include "pagefolder/WorkFolder.h"

// A finished page waiting for its number.
struct PendingPage {
    PreparedNewFile file; // the bytes on the disk already under a hidden name, or
    QByteArray bytes;     // the bytes themselves, written when the page gets its number
    QString reason;       // what the system said when neither is there (the write ahead failed)
};

// The final names of a page's hidden write (fileio/TemporaryName.h) as a regular expression: a
// page's own, or "page.bmp" for one written ahead. A run that ended early leaves these behind.
QString UnfinishedPageNames();

// Writes bytes ahead into folder (the slow part, on any thread) when its volume has room to
// spare; on a volume nearly full they stay in memory and are written only when the page gets its
// number, so that a page written ahead never takes the room an earlier page needs.
PendingPage PreparePage(const QString& folder, QByteArray bytes);

struct NextPageWrite {
    QString pagePath; // the page written; empty when none was
    QString error;    // one sentence when none was
    bool Written() const { return !pagePath.isEmpty(); }
};

// Gives page the folder's next free number. page is used up when it was written.
NextPageWrite WriteNextPage(WorkFolder& folder, PendingPage& page);
// The same for bytes in memory.
NextPageWrite WriteNextPage(WorkFolder& folder, const QByteArray& pageBytes);
