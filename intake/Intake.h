// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The intake: how dropped paths and pasted contents become numbered pages.
//
// Dropped paths are sorted with NameSort; a folder among them stands, in its place, for its files
// in name order (one level deep, hidden files and subfolders left out; an empty folder gives no
// page and is reported). Then each is taken: the extension is the text after the last "." of the
// full path; no dot: skipped; "txt" in any case: laid out as text; a PDF, a picture archive or a
// HEIF photo (documents/DocumentSources.h): its pages; anything else: converted as a picture. Numbers are
// taken in that order, one per page written, and never over an existing file. Pasted text and bitmaps travel
// through hand-over files in the work folder, "~txt.<16 hex digits>.txt" / "~bmp.<16 hex digits>.png" (made
// new, with a name no other run uses), which are gone again when the call returns, whatever happened.

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "documents/DocumentOpening.h"
#include "intake/IntakeRefusal.h"
#include "pagefolder/PageListing.h"
#include "pagefolder/WorkFolder.h"
#include "settings/PageSettings.h"

// Document: a plugged-in page source took it (see BatchIntake.h).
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
};

// Called after each entry with (entries done, total entries).
using IntakeProgress = std::function<void(int done, int total)>;

// Takes the paths in as one drop: sorted, folders taken as their files, routed, numbered; then the folder is
// listed again and folder's PageCounter set from that listing. Empty paths are left out. Needs a
// QGuiApplication when a path routes to Text (fonts), a QCoreApplication otherwise. Runs on every core
// through TakeInBatch (BatchIntake.h), with the same results as one file after another. documents: how PDFs
// and archives are taken (margins, page ranges).
IntakeReport TakeInFiles(const QStringList& paths, const PageSettings& settings, WorkFolder& folder,
                         const IntakeProgress& progress = {}, const DocumentOptions& documents = {});

// Removes what runs of ours that ended early left in the work folder: hand-over files no run
// holds any more, unfinished page writes, and the fixed hand-over names earlier versions used
// (see RemoveStaleTemporaries). TakeInFiles does it before it takes the paths in.
int RemoveIntakeLeftovers(const WorkFolder& folder);

// The route a path takes: the extension after the last "." of the whole path, "txt" in any case
// for text; no dot at all: skipped.
IntakeRoute RouteOf(const QString& path);

// The hand-over files' names, directly in the work folder: prefix + "." + 16 hex digits + suffix.
inline constexpr const char16_t* kPastedTextPrefix = u"~txt";
inline constexpr const char16_t* kPastedTextSuffix = u".txt";
inline constexpr const char16_t* kPastedImagePrefix = u"~bmp";
inline constexpr const char16_t* kPastedImageSuffix = u".png";
// The names earlier versions used.
inline constexpr const char* kOlderPastedTextFileName = "~txt.txt";
inline constexpr const char* kOlderPastedImageFileName = "~bmp.png";
inline constexpr const char* kOlderTextPageFileName = "~txt.png";
// Pasted bitmap: saved to its hand-over file as PNG (32 bits, no alpha: colours kept as stored, alpha
// dropped), converted, removed. The caller lists the folder.
IntakeEntry TakeInPastedImage(const QImage& image, const PageSettings& settings, WorkFolder& folder);
