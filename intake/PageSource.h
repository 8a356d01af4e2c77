// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PageSource: one item of a batch that yields its pages in order, and PageSink, what takes them.
//
// A picture file yields one page, a text file as many as it fills; a document or an archive
// may yield one a page or entry. The batch (BatchIntake.h) runs each source's Produce on a
// worker thread, several sources at once, converts what they yield and writes the pages into
// the work folder strictly in the batch's order. A source never names or writes a page file.
//
// Threads: Produce runs on a worker thread with no event loop; it must not touch widgets or
// anything another source uses. Memory: TakePicture returns once the picture is queued to be
// converted, and waits while too many pages of this source are queued (a few, and one more per
// worker for the item being written), so a long document holds a few pages per worker at most,
// their pictures within the batch's pixel budget.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "imaging/Raster.h"
#include "intake/IntakeRefusal.h"
#include "intake/PixelBudget.h"

class PageSink {
public:
    virtual ~PageSink() = default;

    // One page's picture, any size, as loaded (colours as stored, alpha ignored): turned when
    // landscape, fitted on white, greyed and quantised by the batch's Dither setting, exactly as
    // a dropped picture is; a picture of anything but a text is first shaped and toned by the
    // batch's processing options, and may so become several pages. The picture may be released
    // when this returns. False when the source must stop now: the batch is cancelled, or the
    // picture could not be made a page (the source then returns; the sink has recorded why).
    // pixels: the picture's reservation (ReservePixels), held until it has been made a page.
    virtual bool TakePicture(const Raster& picture, PixelTicket pixels = {}) = 0;

    // One text page (600 x 700) that the source laid out itself: kept to the page rule, never
    // shaped or toned, as a text file's pages are. Otherwise as TakePicture.
    virtual bool TakeTextPage(const Raster& page) { return TakePicture(page); }

    // Reserves the pixels of a picture this source is about to decode, from the batch's one
    // budget (PixelBudget.h); waits while the batch holds too many. An empty ticket when the
    // batch stops meanwhile, or once alsoStop (when given) says to stop.
    virtual PixelTicket ReservePixels(qint64 bytes, const std::function<bool()>& alsoStop = {}) = 0;

    // One page made already: a whole device page file's bytes (EncodePictureFile), for a source
    // that converts on its own. The same waiting and result as TakePicture.
    virtual bool TakePage(QByteArray pageBytes) = 0;

    // True once the batch is being cancelled; a source with long steps between pages checks it.
    virtual bool Stopping() const = 0;
};

// How a source ended.
struct SourceOutcome {
    IntakeRefusal refusal = IntakeRefusal::None; // None when every page it holds was yielded
    QString error;                               // one sentence naming the file; empty with None
    QString guessedEncoding{};                   // a text read in an encoding that was only guessed: its name
};

class PageSource {
public:
    virtual ~PageSource() = default;
    // Yields every page in order into sink and says how it ended. A source that yielded some
    // pages and then failed keeps those pages.
    virtual SourceOutcome Produce(PageSink& sink) = 0;
    // After Produce: parts of the file that are no pages and no fault (an archive's entries
    // that are no pictures), for the report.
    virtual QStringList Skipped() const { return {}; }
};

// Offers a source for path (the full path as given), or null when path is none of its kind.
// Factories are asked in order, on the caller's thread, before the route is followed
// (IntakeRouting.h).
using PageSourceFactory = std::function<std::unique_ptr<PageSource>(const QString& path)>;
