// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PageReorder: moves one page of the work folder to another place in the page list.
//
// The page order is the order of the names (ListPages), so a move keeps every name and moves
// the pages' contents instead: the page at place `from` takes the name at place `to`, and the
// pages in between each take their neighbour's name, one place towards `from`. Only the names
// from `from` to `to` are touched; gaps in the numbering and names of other forms stay as they are.
//
// Crash safety. Before the first rename a journal (".inkferry-reorder", hidden and no page) is
// written whole beside the pages; it names the spare number the moving page waits under (the
// first free one after the last page) and the names in the order they hand on. Every step is one
// rename onto a name that is free at that moment and never replaces a file, so a crash between
// any two renames leaves every page under some page name, none lost and none twice; the one
// missing name tells how far the move got. RecoverPageReorder (called by every MovePage, by the
// window's start and by the companion's commands) finishes a move that had begun and drops one
// that had renamed nothing. When the folder was changed meanwhile so that the journal no longer
// fits it, nothing is renamed and the journal is dropped: the pages stay where they are.
//
// One reorder at a time a folder: an exclusive flock on the folder itself, waited for briefly.
//
// Results, not exceptions: an outcome with one sentence for the caller to show.

#include <QString>
#include <functional>

enum class ReorderResult {
    Moved,       // the page is at its new place
    Unchanged,   // from == to: nothing to do
    NoSuchPlace, // from or to is not a place of the list
    Busy,        // another reorder of this folder is running
    Failed,      // nothing was renamed, or the renames were undone, or the journal finishes it later
};

struct ReorderOutcome {
    ReorderResult result = ReorderResult::Failed;
    QString movedTo; // the name the page has now (Moved)
    QString error;   // why, when not Moved or Unchanged
};

// For tests: called before each rename with the number of renames done so far; false stops the
// move there as a crash would, leaving the journal and the renames done.
using ReorderCrashSeam = std::function<bool(int renamesDone)>;

// Moves the page at place from (0-based, in ListPages order) to place to.
ReorderOutcome MovePage(const QString& workFolder, int from, int to, const ReorderCrashSeam& seam = {});

enum class RecoveryResult {
    NothingToDo, // no journal
    Finished,    // an interrupted move was finished
    Dropped,     // the journal renamed nothing yet, or no longer fits the folder; files untouched
    Busy,        // another reorder of this folder holds it; it finishes its own work
    Failed,      // a rename failed; the journal stays for the next try
};

struct RecoveryOutcome {
    RecoveryResult result = RecoveryResult::NothingToDo;
    QString error; // what happened, for Dropped (why) and Failed
};

// Finishes or drops what an interrupted MovePage left in workFolder.
RecoveryOutcome RecoverPageReorder(const QString& workFolder);

// The journal's file name in the work folder.
QString ReorderJournalName();
