// SPDX-License-Identifier: GPL-3.0-or-later
#include "thumbnails/ThumbnailQueue.h"

#include <QMetaObject>
#include <QPointer>
#include <algorithm>

#include "thumbnails/Thumbnails.h"

// Runs worker threads that sleep until keys are waiting, take one from the front, make its
// thumbnail and post the result to the context's event loop. The mutex guards only the waiting
// list.
ThumbnailQueue::ThumbnailQueue(QObject* context, Made made, int threads)
    : m_context(context), m_made(std::move(made))
{
    if (threads <= 0) {
        // Eight cores give seven workers; one core, or an unknown count of zero, still gives one.
        threads = static_cast<int>(std::max(2u, std::thread::hardware_concurrency()) - 1);
    }
    m_workers.reserve(static_cast<std::size_t>(threads));
    for (int t = 0; t < threads; ++t) {
        m_workers.emplace_back([this](const std::stop_token& stop) { Work(stop); });
    }
}

ThumbnailQueue::~ThumbnailQueue()
{
    {
        std::lock_guard lock(m_mutex);
        // The wait in Work returns whether keys are waiting, even after a stop, so leftover keys
        // would make a stopped worker begin another thumbnail.
        m_waiting.clear();
    }
    // All are asked before any is joined, so they wind down side by side.
    for (std::jthread& worker : m_workers) {
        worker.request_stop();
    }
    m_workers.clear(); // joins
}

void ThumbnailQueue::Want(std::vector<ThumbnailKey> keys)
{
    {
        std::lock_guard lock(m_mutex);
        m_waiting.assign(std::make_move_iterator(keys.begin()), std::make_move_iterator(keys.end()));
    }
    m_wanted.notify_all();
}

void ThumbnailQueue::Work(const std::stop_token& stop)
{
    for (;;) {
        ThumbnailKey key;
        {
            std::unique_lock lock(m_mutex);
            if (!m_wanted.wait(lock, stop, [this] { return !m_waiting.empty(); })) {
                return; // stopped
            }
            key = std::move(m_waiting.front());
            m_waiting.pop_front();
        }
        // Made without the lock, so Want and the other workers are not held up.
        QImage thumbnail = MakeThumbnail(key.path, key.box, key.ratio);
        if (stop.stop_requested()) {
            return;
        }
        // Queued to the context's thread; dropped there when the context has gone meanwhile.
        QMetaObject::invokeMethod(
            m_context,
            [made = m_made, key = std::move(key), thumbnail = std::move(thumbnail)] { made(key, thumbnail); },
            Qt::QueuedConnection);
    }
}
