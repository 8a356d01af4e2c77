// SPDX-License-Identifier: GPL-3.0-or-later
#include "thumbnails/Thumbnails.h"

#include <QRect>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "convert/AreaResampler.h"
#include "imaging/Raster.h"

QSize ThumbSizeFor(int largeItems)
{
    return largeItems ? QSize(120, 140) : QSize(60, 70);
}

QImage MakeThumbnail(const QString& pagePath, QSize thumbSize, qreal devicePixelRatio)
{
    Raster page;
    if (page.Load(pagePath) != RasterLoadError::None) {
        return {};
    }
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const int width = std::max(1, qRound(thumbSize.width() * ratio));
    const int height = std::max(1, qRound(thumbSize.height() * ratio));
    Raster thumbnail;
    if (!thumbnail.Create(width, height, 24)) {
        return {};
    }
    if (!StretchAreaAverage(page, thumbnail, QRect(0, 0, width, height))) {
        return {};
    }
    QImage image = thumbnail.Image();
    image.setDevicePixelRatio(ratio);
    return image;
}

void MakeThumbnails(const QStringList& pagePaths, QSize thumbSize, qreal devicePixelRatio,
                    const ThumbnailBefore& before, const ThumbnailDeliver& deliver, int threads)
{
    const int count = static_cast<int>(pagePaths.size());
    if (count == 0) {
        return;
    }
    if (threads <= 0) {
        threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    }
    threads = std::min(threads, count);

    std::vector<QImage> results(static_cast<std::size_t>(count));
    std::vector<char> done(static_cast<std::size_t>(count), 0);
    std::atomic<int> next{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable ready;
    int waitingFor = -1; // the position the hand-over waits for, -1 when it does not wait
    // No bound on how far the workers run ahead: the list keeps every thumbnail anyway, and a
    // bound stalls them all behind one worker that the system has put aside.

    auto work = [&] {
        for (int i = next++; i < count && !stop; i = next++) {
            QImage image = MakeThumbnail(pagePaths[i], thumbSize, devicePixelRatio);
            bool wanted = false;
            {
                std::lock_guard lock(mutex);
                results[static_cast<std::size_t>(i)] = std::move(image);
                done[static_cast<std::size_t>(i)] = 1;
                wanted = i == waitingFor;
            }
            // Only the hand-over waits on this, and only for one position at a time.
            if (wanted) {
                ready.notify_one();
            }
        }
    };
    {
        std::vector<std::jthread> workers;
        workers.reserve(static_cast<std::size_t>(threads));
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back(work);
        }
        // The workers are joined when this block ends, also if a callback throws.
        struct StopOnExit {
            std::atomic<bool>& stop;
            ~StopOnExit() { stop = true; }
        } stopOnExit{stop};
        for (int c = 0; c < count; ++c) {
            if (before) {
                before(c, count);
            }
            QImage image;
            {
                std::unique_lock lock(mutex);
                waitingFor = c;
                ready.wait(lock, [&] { return done[static_cast<std::size_t>(c)] != 0; });
                waitingFor = -1;
                image = std::move(results[static_cast<std::size_t>(c)]);
            }
            if (deliver) {
                deliver(c, image);
            }
        }
    }
}
