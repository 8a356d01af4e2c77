// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TakeInBatch: the files of one drop (or one `add`) taken in on several cores, with exactly the
// results of taking them one after another.
//
// The paths are made items (BatchItems.h: sorted, folders taken as their files) and routed
// (IntakeRouting.h). Every item becomes a PageSource (PageSource.h); up to `jobs` sources decode and convert
// at once on worker threads, while the caller's thread writes the finished pages into the work folder
// strictly in the sorted order, each under the next free number, never over an existing file. So the pages,
// their numbers, their order and the report are the same as a serial intake's, however many workers run: a
// text file's pages sit in its place among the pictures, an item that fails takes no number. Memory stays
// bounded however many files and workers come: the decoded pictures in flight share one budget
// (pixelBudget), and only a few finished pages per source wait to be written.
//
// Called on any thread (the window's worker, the companion's main thread); every callback runs
// on that thread, between page writes. Text needs a QGuiApplication (fonts), pictures a
// QCoreApplication at least. Decoders that run out of memory on a picture refuse it (TooLarge);
// nothing of the batch is lost to it.

#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <vector>

#include "documents/DocumentOpening.h"
#include "intake/IntakeReport.h"
#include "intake/PageSource.h"
#include "pagefolder/WorkFolder.h"
#include "settings/PageSettings.h"
#include "settings/ProcessingOptions.h"

// The most workers a batch starts, whatever it is asked for: more only cost threads and
// memory, and a number such as 100,000 asks the system for more threads than it gives.
inline constexpr int kMaxBatchJobs = 64;

struct BatchOptions {
    // Sources decoded at once; 0 takes one per core this process may run on; at most
    // kMaxBatchJobs. When the system gives fewer threads, the batch goes on with those; when it
    // gives none, nothing is taken in and the report's error says why.
    int jobs = 0;
    // Set (from any thread, a signal handler too) to stop, also while a large drop is still
    // being sorted, listed and routed: no new item or page is started; the
    // page being written is finished, and every page written is kept and reported. Items not
    // reached are left out of the report; an item cut short says IntakeRefusal::Stopped.
    const std::atomic_bool* cancel = nullptr;
    // After each page written, with its full path: pages arrive in order, each one only once
    // every page before it is in place.
    std::function<void(const IntakeEntry& entry, const QString& pagePath)> pageWritten;
    // After each item is finished, with its entry complete (pages, refusal, sentence).
    std::function<void(const IntakeEntry& entry)> fileDone;
    // After each page and each item.
    std::function<void(const BatchProgress& progress)> progress;
    // The decoded pictures the batch may hold at once, in bytes (PixelBudget.h), whatever the
    // jobs and the documents; 0: kDefaultPixelBudget. One picture larger than it is still taken.
    qint64 pixelBudget = 0;
    // Extra kinds of source, asked in order before the built-in rules.
    std::vector<PageSourceFactory> sources;
    // How PDFs, picture archives and HEIF photos (the Document route) are taken.
    DocumentOptions documents;
    // The encoding every text file is read in (TextEncodingKnown); empty: told from its bytes.
    QString textEncoding;
    // How pictures, archive entries, PDF pages and photos are shaped and toned (text pages keep
    // the page rule): each picture may become several pages, written in its place in the order.
    // Its text options say how text files and pasted text are read and set.
    ProcessingOptions processing;
};

// Removes what ended runs left in the folder (RemoveIntakeLeftovers), takes paths in as one
// drop, then lists the folder again and sets folder's PageCounter from
// that listing (also when cancelled). report.cancelled tells a batch stopped by options.cancel.
IntakeReport TakeInBatch(const QStringList& paths, const PageSettings& settings, WorkFolder& folder,
                         const BatchOptions& options = {});

// The worker count that jobs = 0 means: the processors this process may run on (at least 1, at
// most kMaxBatchJobs).
int DefaultBatchJobs();
