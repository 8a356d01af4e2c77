// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PagesAhead: the pages of a document made on a few threads of their own, handed on in order.
//
// A PDF page is drawn, an archive's picture read and decoded, while the thread that hands the
// pages to the batch converts the one before: up to `helpers` pages are made at once, and no
// page is made more than `helpers` pages ahead of the one handed on, so memory holds about one
// page per helper. The part a source must read in turn (DocumentSource::Fetch) is done in page
// order, so an archive is read front to back once. With no helpers every page is made by the
// caller of Next. The helpers stop
// and are joined when the object goes, whatever state it is in.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "documents/DocumentSource.h"
#include "intake/PixelBudget.h"

// Reserves a page's pixels before it is decoded (PageSink::ReservePixels); stop is the maker's
// own wish to stop.
using PixelReserver = std::function<PixelTicket(qint64 bytes, const std::function<bool()>& stop)>;

// A page made, with its reservation, held until it has been made a device page.
struct MadePage {
    DocumentPage page;
    PixelTicket pixels;
};

class PagesAhead {
public:
    // reserve: asked before each page is decoded, with the size its bytes claim; empty: none.
    PagesAhead(DocumentSource& source, int helpers, PixelReserver reserve = {});
    ~PagesAhead();
    PagesAhead(const PagesAhead&) = delete;
    PagesAhead& operator=(const PagesAhead&) = delete;

    // The next page, in the source's order; nullopt after the last one, or once stopping (asked
    // now and then while waiting, and passed on to the page being made) says to stop.
    std::optional<MadePage> Next(const std::function<bool()>& stopping);

private:
    void RunHelper();
    // Reserves the pixels that fetched claims (none without a reserver or after a failed fetch).
    PixelTicket Reserve(const DocumentSource::Fetched& fetched, const StopRequest& stop);
    // Makes page index with its reservation; Stopped when stop says so first.
    MadePage Make(int index, DocumentSource::Fetched fetched, PixelTicket pixels, const StopRequest& stop);

    DocumentSource& m_source;
    const int m_count;
    int m_handed = 0;        // pages handed on by Next
    std::mutex m_fetchMutex; // claims and fetches go in page order, one at a time
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_claimed = 0; // pages a helper has begun
    PixelReserver m_reserve;
    std::vector<std::optional<MadePage>> m_ready; // by page index modulo its size
    // Read without the lock: a page being drawn asks it thousands of times.
    std::atomic_bool m_abandon = false;
    std::vector<std::thread> m_helpers;
};
