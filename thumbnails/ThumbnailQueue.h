// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ThumbnailQueue: makes the thumbnails that are wanted on worker threads, the most wanted first,
// and hands each over on the thread of a context object, through its event loop. What is wanted
// changes as the user scrolls: each Want replaces whatever has not been begun yet, so the
// workers never spend long on pages that have gone out of sight.

#include <QImage>
#include <QObject>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "thumbnails/ThumbnailCache.h"

class ThumbnailQueue {
public:
    using Made = std::function<void(const ThumbnailKey& key, const QImage& thumbnail)>;

    // made runs on context's thread, never after context is gone. threads <= 0: one per core
    // but one, left to the window.
    ThumbnailQueue(QObject* context, Made made, int threads = 0);
    // Drops what waits and waits for the thumbnails being made. What was handed over before
    // may still be on its way: give the context a life no longer than the queue's.
    ~ThumbnailQueue();
    ThumbnailQueue(const ThumbnailQueue&) = delete;
    ThumbnailQueue& operator=(const ThumbnailQueue&) = delete;

    // What is wanted now, most urgent first, in place of what was wanted and is not begun.
    void Want(std::vector<ThumbnailKey> keys);

private:
    void Work(const std::stop_token& stop);

    QObject* m_context;
    Made m_made;
    std::mutex m_mutex;
    std::condition_variable_any m_wanted;
    std::deque<ThumbnailKey> m_waiting;
    std::vector<std::jthread> m_workers; // last: stopped and joined before the rest goes
};
