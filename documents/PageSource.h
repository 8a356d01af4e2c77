#pragma once
// PageSource: an input file that gives several pages, each as a picture for the converter.
//
// A source is opened once, says how many pages it gives, and produces page i (0-based, in the
// order the pages are taken) as a Raster holding the page as a picture: the converter's own rule
// (landscape turn, fit, grey, quantise) is then applied to it exactly as to a picture file.
// LoadPage may be called from several threads at once, for different pages; each call holds
// about one page in memory. Results, not exceptions: a page that cannot be produced comes back
// with a null raster and one sentence saying why.

#include <QString>
#include <QStringList>
#include <atomic>

#include "convert/Raster.h"

struct SourcePage {
    Raster picture; // null when the page could not be produced
    QString error;  // why not; empty when picture holds the page
    bool cancelled = false;
};

class PageSource {
public:
    virtual ~PageSource() = default;

    // The pages this source gives, after any page selection.
    virtual int PageCount() const = 0;
    // A short name of page index for reports ("page 3", "chapter1/p10.jpg").
    virtual QString PageName(int index) const = 0;
    // Produces page index; cancel (may be null) is polled while the page is made.
    virtual SourcePage LoadPage(int index, const std::atomic<bool>* cancel) = 0;
    // Parts of the source that give no page and are not faults (entries of an archive that
    // are no pictures), for the report.
    virtual QStringList Skipped() const { return {}; }

    PageSource() = default;
    PageSource(const PageSource&) = delete;
    PageSource& operator=(const PageSource&) = delete;
};
