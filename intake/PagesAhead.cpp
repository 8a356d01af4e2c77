// SPDX-License-Identifier: GPL-3.0-or-later
#include "intake/PagesAhead.h"

#include <chrono>
#include <system_error>

namespace {

// How often a caller waiting for a page asks whether to stop.
constexpr auto kStopPoll = std::chrono::milliseconds(20);

} // namespace

PagesAhead::PagesAhead(DocumentSource& source, int helpers, PixelReserver reserve)
    : m_source(source), m_count(source.PageCount()), m_reserve(std::move(reserve))
{
    const int threads = std::min(helpers, m_count);
    if (threads < 2)
        return; // one helper would only take turns with the caller
    m_ready.resize(size_t(threads));
    for (int i = 0; i < threads; ++i) {
        try {
            m_helpers.emplace_back(&PagesAhead::RunHelper, this);
        } catch (const std::system_error&) {
            break; // no more threads to be had: those made do the work, or the caller alone
        }
    }
}

PagesAhead::~PagesAhead()
{
    {
        const std::lock_guard lock(m_mutex);
        m_abandon = true;
    }
    m_changed.notify_all();
    for (std::thread& helper : m_helpers)
        helper.join();
}

void PagesAhead::RunHelper()
{
    const StopRequest abandoned = [this] { return m_abandon.load(std::memory_order_relaxed); };
    for (;;) {
        std::unique_lock fetching(m_fetchMutex);
        int index = 0;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] {
                return m_abandon || m_claimed >= m_count || m_claimed < m_handed + int(m_ready.size());
            });
            if (m_abandon || m_claimed >= m_count)
                return;
            index = m_claimed++;
        }
        DocumentSource::Fetched fetched = m_source.Fetch(index, abandoned);
        // Reserved in page order too: a page made ahead must never hold the room that the page
        // handed on next is waiting for.
        PixelTicket pixels = Reserve(fetched, abandoned);
        fetching.unlock();
        MadePage page = Make(index, std::move(fetched), std::move(pixels), abandoned);
        const std::lock_guard lock(m_mutex);
        m_ready[size_t(index) % m_ready.size()] = std::move(page);
        m_changed.notify_all();
    }
}

PixelTicket PagesAhead::Reserve(const DocumentSource::Fetched& fetched, const StopRequest& stop)
{
    if (!m_reserve || fetched.failed.failure != DocumentFailure::None)
        return {};
    return m_reserve(fetched.bytes.isEmpty() ? kUnknownPictureBytes
                                             : DecodedBytesOf(fetched.bytes, kUnknownPictureBytes),
                     stop);
}

MadePage PagesAhead::Make(int index, DocumentSource::Fetched fetched, PixelTicket pixels,
                          const StopRequest& stop)
{
    MadePage made;
    made.pixels = std::move(pixels);
    if (m_reserve && stop && stop()) {
        made.page.failure = DocumentFailure::Stopped;
        return made;
    }
    made.page = m_source.Finish(index, std::move(fetched), stop);
    // Counted as it came out: a page may be larger, or smaller, than its header said.
    if (made.page.picture.IsNull())
        made.pixels.Release();
    else
        made.pixels.Resize(made.page.picture.Image().sizeInBytes());
    return made;
}

std::optional<MadePage> PagesAhead::Next(const std::function<bool()>& stopping)
{
    if (m_handed >= m_count)
        return std::nullopt;
    if (m_helpers.empty()) {
        if (stopping && stopping())
            return std::nullopt;
        const int index = m_handed++;
        DocumentSource::Fetched fetched = m_source.Fetch(index, stopping);
        PixelTicket pixels = Reserve(fetched, stopping);
        return Make(index, std::move(fetched), std::move(pixels), stopping);
    }
    std::unique_lock lock(m_mutex);
    std::optional<MadePage>& slot = m_ready[size_t(m_handed) % m_ready.size()];
    while (!slot) {
        lock.unlock();
        const bool stop = stopping && stopping();
        lock.lock();
        if (stop) {
            m_abandon = true;
            m_changed.notify_all();
            return std::nullopt;
        }
        m_changed.wait_for(lock, kStopPoll, [&slot] { return slot.has_value(); });
    }
    MadePage page = std::move(*slot);
    slot.reset();
    ++m_handed;
    m_changed.notify_all();
    return page;
}
