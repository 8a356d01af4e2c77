/*
 * Turns page files into small 24-bit images, one at a time or as a list spread over worker
 * threads. For a list, workers claim positions from a shared counter and may finish in any order,
 * while the calling thread waits for each position in turn, so both callbacks run on that thread
 * and in list order. The results, their done flags and the hand-over count are shared under one
 * mutex, with one condition variable for each direction of waiting.
 */
#include "app/Thumbnails.h"

#include <QRect>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "convert/Raster.h"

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
    // A ratio of zero or less counts as 1.0. The pixels are the logical size times the ratio, so
    // 60 x 70 at 1.5 becomes 90 x 105, and line by line drawing code still sees 60 x 70 through
    // the ratio set on the image.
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
    // A separate flag is needed because a page that fails to load gives a null image, which must
    // still be handed over.
    std::vector<char> done(static_cast<std::size_t>(count), 0);
    std::atomic<int> next{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable ready;
    std::condition_variable consumed;
    int taken = 0; // positions handed over so far
    // Workers stay at most this far ahead of the hand-over, which bounds the images held.
    const int lookAhead = threads * 4;

    auto work = [&] {
        for (int i = next++; i < count && !stop; i = next++) {
            {
                std::unique_lock lock(mutex);
                // With 4 threads the limit is 16: position 16 waits until position 0 is taken. The
                // position the caller awaits equals taken, so it is never held back here.
                consumed.wait(lock, [&] { return stop || i < taken + lookAhead; });
            }
            if (stop) {
                return;
            }
            QImage image = MakeThumbnail(pagePaths[i], thumbSize, devicePixelRatio);
            {
                std::lock_guard lock(mutex);
                results[static_cast<std::size_t>(i)] = std::move(image);
                done[static_cast<std::size_t>(i)] = 1;
            }
            ready.notify_all();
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
            std::mutex& mutex;
            std::condition_variable& consumed;
            ~StopOnExit()
            {
                {
                    // Changing stop under the mutex keeps a worker from missing the wake-up
                    // between testing its condition and going to sleep.
                    std::lock_guard lock(mutex);
                    stop = true;
                }
                consumed.notify_all();
            }
        } stopOnExit{stop, mutex, consumed};
        for (int c = 0; c < count; ++c) {
            if (before) {
                before(c, count);
            }
            QImage image;
            {
                std::unique_lock lock(mutex);
                ready.wait(lock, [&] { return done[static_cast<std::size_t>(c)] != 0; });
                image = std::move(results[static_cast<std::size_t>(c)]);
                taken = c + 1;
            }
            consumed.notify_all();
            if (deliver) {
                deliver(c, image);
            }
        }
    }
}
