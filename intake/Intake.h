#pragma once
// The intake: how dropped paths and pasted contents become numbered pages.
//
// Dropped paths are sorted with NameSort and taken one by one: the extension is the text after
// the last "." of the full path; no dot: skipped; "txt" in any case: laid out as text; anything
// else: converted as a picture. Numbers are taken in that order, one per page written, and
// never over an existing file. Pasted text and bitmaps travel through "~txt.txt" / "~bmp.png"
// in the work folder, which are gone again when the call returns, whatever happened.

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "intake/IntakeRefusal.h"
#include "pagefolder/PageListing.h"
#include "pagefolder/WorkFolder.h"
#include "settings/PageSettings.h"

// Document: a plugged-in page source took it (see BatchIntake.h).
enum class IntakeRoute { Skipped, Text, Picture, Document };

struct IntakeEntry {
    QString sourcePath; // as given ("~txt.txt" / "~bmp.png" path for a paste)
    IntakeRoute route = IntakeRoute::Skipped;
    QStringList pagesWritten;                    // full paths of the page files written, in order
    QString error;                               // why it gave no pages, or not all of them; empty otherwise
    IntakeRefusal refusal = IntakeRefusal::None; // the reason behind error; None when empty
};

struct IntakeReport {
    QList<IntakeEntry> entries; // in the order taken (sorted)
    PageListing listing;        // the folder derived again after the batch
    bool cancelled = false;     // stopped before its end; entries not reached are left out
};

// Called after each entry with (entries done, total entries).
using IntakeProgress = std::function<void(int done, int total)>;

// Takes the paths in as one drop: sorted, routed, numbered; then the folder is listed again and
// folder's PageCounter set from that listing. Empty paths are left out. Needs a QGuiApplication
// when a path routes to Text (fonts), a QCoreApplication otherwise. Runs on every core through
// TakeInBatch (BatchIntake.h), with the same results as one file after another.
IntakeReport TakeInFiles(const QStringList& paths, const PageSettings& settings, WorkFolder& folder,
                         const IntakeProgress& progress = {});

// The route a path takes: the extension after the last "." of the whole path, "txt" in any case
// for text; no dot at all: skipped.
IntakeRoute RouteOf(const QString& path);

// The names of the temporary files, directly in the work folder.
inline constexpr const char* kPastedTextFileName = "~txt.txt";
inline constexpr const char* kPastedImageFileName = "~bmp.png";

// Pasted text: written as "~txt.txt" (UTF-8 with a byte-order mark, so that the text reads back
// exactly, even one that begins with U+FEFF), laid out, removed. The caller lists the folder.
IntakeEntry TakeInPastedText(const QString& text, const PageSettings& settings, WorkFolder& folder);
// Pasted bitmap: saved as "~bmp.png" (32 bits, no alpha: colours kept as stored, alpha dropped),
// converted, removed. The caller lists the folder.
IntakeEntry TakeInPastedImage(const QImage& image, const PageSettings& settings, WorkFolder& folder);
