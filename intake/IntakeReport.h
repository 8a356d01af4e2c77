// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What an intake reports: one entry per item taken, in the order taken, with the pages it wrote
// and, when it gave none or not all of them, why; the folder's listing afterwards; its progress.

#include <QList>
#include <QString>
#include <QStringList>

#include "intake/IntakeRefusal.h"
#include "pagefolder/PageListing.h"

// How an item was taken (IntakeRouting.h). Document: a PDF, a picture archive, a HEIF photo, or
// a plugged-in page source.
enum class IntakeRoute { Skipped, Text, Picture, Document };

struct IntakeEntry {
    QString sourcePath; // as given (the hand-over file's path for a paste)
    IntakeRoute route = IntakeRoute::Skipped;
    QStringList pagesWritten;                    // full paths of the page files written, in order
    QString error;                               // why it gave no pages, or not all of them; empty otherwise
    IntakeRefusal refusal = IntakeRefusal::None; // the reason behind error; None when empty
    QStringList skipped; // entries of an archive that are no pictures, left out; not an error
    // A text read in an encoding that was only a guess and may be wrong: its name (e.g.
    // "ISO-8859-2"); not an error. Empty when the encoding was certain or named.
    QString guessedEncoding{};
};

struct IntakeReport {
    QList<IntakeEntry> entries; // in the order taken (sorted)
    PageListing listing;        // the folder derived again after the batch
    bool cancelled = false;     // stopped before its end; entries not reached are left out
    QString error;              // why nothing could be taken in at all (no thread to be had); else empty
};

struct BatchProgress {
    int filesDone = 0; // items finished (written, refused or skipped), in order
    int fileCount = 0; // items in the batch after sorting (empty paths left out)
    int pagesMade = 0; // pages written so far by this batch
};
