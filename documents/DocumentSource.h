// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// DocumentSource: an input file that gives several pages, each as a picture for the converter.
//
// A source is opened once, says how many pages it gives, and produces page i (0-based, in the
// order the pages are taken) as a Raster holding the page as a picture: the converter's own rule
// (landscape turn, fit, grey, quantise) is then applied to it exactly as to a picture file.
// LoadPage may be called from several threads at once, for different pages; each call holds
// about one page in memory. Results, not exceptions: a page that cannot be produced comes back
// with a null raster, the kind of failure and one sentence saying why.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

#include "documents/DocumentFailure.h"
#include "imaging/Raster.h"

struct DocumentPage {
    Raster picture; // null when the page could not be produced
    DocumentFailure failure = DocumentFailure::None;
    RasterLoadError pictureError = RasterLoadError::None; // why, when failure is PictureRefused
    // Why not, naming the file (and the entry); with a picture, why the page drawn is not whole
    // (it is still taken); empty when picture holds the whole page.
    QString error;
};

// The page that a failed decode gives: PictureRefused with the picture's reason and its sentence,
// with name standing for the file ("p3.jpg in book.cbz").
DocumentPage LoadFailurePage(RasterLoadError error, const QString& name);

// Asked while a page is made; true when the caller wants it abandoned. Empty: never.
using StopRequest = std::function<bool()>;

class DocumentSource {
public:
    virtual ~DocumentSource() = default;

    // The pages this source gives, after any page selection.
    virtual int PageCount() const = 0;
    // A short name of page index for reports ("page 3", "chapter1/p10.jpg").
    virtual QString PageName(int index) const = 0;
    // Produces page index; stop is asked now and then while the page is made.
    virtual DocumentPage LoadPage(int index, const StopRequest& stop) = 0;
    // Parts of the source that give no page and are not faults (entries of an archive that
    // are no pictures), for the report.
    virtual QStringList Skipped() const { return {}; }

    // LoadPage in two steps, for callers that make several pages at once: Fetch takes what
    // must be read from the file in turn (an archive's entry) and is best called in page
    // order, one call at a time; Finish makes the page of it and may run on several threads
    // at once. A source without such a part fetches nothing and does all of it in Finish.
    struct Fetched {
        QByteArray bytes;
        DocumentPage failed; // failure set when the fetch itself failed
    };
    virtual Fetched Fetch(int /*index*/, const StopRequest& /*stop*/) { return {}; }
    virtual DocumentPage Finish(int index, Fetched fetched, const StopRequest& stop)
    {
        if (fetched.failed.failure != DocumentFailure::None)
            return std::move(fetched.failed);
        return LoadPage(index, stop);
    }

    DocumentSource() = default;
    DocumentSource(const DocumentSource&) = delete;
    DocumentSource& operator=(const DocumentSource&) = delete;
};
