// SPDX-License-Identifier: GPL-3.0-or-later
#include "intake/BatchIntake.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <sched.h>
#include <system_error>
#include <thread>
#include <utility>

#include "convert/DevicePageSize.h"
#include "convert/PagePipeline.h"
#include "fileio/ErrorText.h"
#include "intake/BatchItems.h"
#include "intake/IntakeLeftovers.h"
#include "intake/IntakeMessages.h"
#include "intake/IntakeRouting.h"
#include "pagefolder/NextPageWriter.h"
#include "pagefolder/PageListing.h"
#include "processing/PageShaping.h"

namespace {

// Pages of one source that may be queued (being converted, or waiting to be written) before it
// has to wait too. The item being written may queue one more a worker besides, so that a single
// long archive or text keeps every core converting; the ones behind it need only a few.
constexpr size_t kPagesQueuedPerSource = 4;
// How far ahead of the item being written the workers may start items, per worker.
constexpr int kLookaheadPerWorker = 2;
// How often the writing thread looks at the cancel flag while it waits.
constexpr auto kCancelPoll = std::chrono::milliseconds(20);

// A finished page, its bytes written ahead by the worker where there is room (PreparePage),
// waiting for the next page name.
struct QueuedPage {
    PendingPage page;
    std::vector<PendingPage> more; // the further pages its picture was shaped into, in order
    bool made = true;              // false while its picture waits to be converted (a ConversionTask)
    ConvertOutcome failure;        // the picture could not be made a page
};

// A picture a source handed over, to be converted into the page waiting for it. The raster
// shares the source's pixels (copy on write), so the source may go on at once.
struct ConversionTask {
    Raster picture;
    PixelTicket pixels; // the picture's share of the batch's budget
    QueuedPage* page;   // in its item's queue; elements of a deque stay where they are
    bool processed;     // toned and quantised by the batch's processing options (no text page)
};

// One item of the batch, in sorted order.
struct Item {
    IntakeEntry entry;
    std::unique_ptr<PageSource> source; // null for an item that is skipped
    std::deque<QueuedPage> pages;       // converted and on the disk, waiting for their names
    bool finished = false;              // Produce has returned (or the item never had a source)
    SourceOutcome outcome;
    QStringList skipped;        // what the source left out, for the report
    ConvertOutcome pageFailure; // a picture the sink could not make a page of
};

struct Shared {
    QString folderPath;
    std::mutex mutex;
    std::condition_variable workAvailable; // workers: an item may be started
    std::condition_variable pageReady;     // writer: a page or an end arrived
    std::condition_variable spaceFreed;    // producers: their queue shrank
    // Decoded pictures in flight, over the whole batch; before the items and tasks, so that it
    // outlives the tickets they still hold when a stopped batch ends.
    std::unique_ptr<PixelBudget> pixels;
    std::vector<Item> items;
    std::deque<ConversionTask> tasks; // pictures waiting for any thread to convert them
    int producing = 0;                // sources in Produce now
    int nextToStart = 0;
    int writing = 0; // index of the item whose pages are being written
    int lookahead = 1;
    int workers = 1; // started
    bool stop = false;
    const std::atomic_bool* cancel = nullptr;
    int dither = 0;
    ProcessingOptions processing;

    bool Cancelled() const { return cancel && cancel->load(); }
};

constexpr QSize kPageSize{kDevicePageWidth, kDevicePageHeight};

// Converts one waiting picture, if there is one, with the lock released meanwhile: its page
// bytes go to the disk under a hidden name. False when none was waiting.
bool RunOneTask(Shared& shared, std::unique_lock<std::mutex>& lock)
{
    if (shared.tasks.empty())
        return false;
    ConversionTask task = std::move(shared.tasks.front());
    shared.tasks.pop_front();
    lock.unlock();
    QueuedPage made;
    try {
        // Shaped here, on whichever thread is free, so that a long archive is split and cropped
        // on every core.
        const bool shaped = task.processed && !shared.processing.ShapeIsPlain();
        std::vector<Raster> parts;
        if (shaped)
            parts = ShapePictures(task.picture, shared.processing, kPageSize);
        else
            parts.push_back(task.picture);
        task.picture.Destroy();
        for (size_t i = 0; i < parts.size() && made.failure.Written(); ++i) {
            QByteArray bytes;
            made.failure = EncodeLoadedPicture(parts[i], shared.dither, bytes,
                                               task.processed ? shared.processing : ProcessingOptions{});
            parts[i].Destroy();
            if (!made.failure.Written())
                break;
            if (i == 0)
                made.page = PreparePage(shared.folderPath, std::move(bytes));
            else
                made.more.push_back(PreparePage(shared.folderPath, std::move(bytes)));
        }
    } catch (const std::bad_alloc&) {
        made.failure = {ConvertError::OutOfMemory,
                        DescribeConvertError(ConvertError::OutOfMemory, QString())};
    }
    task.picture.Destroy();
    task.pixels.Release();
    lock.lock();
    task.page->page = std::move(made.page);
    task.page->more = std::move(made.more);
    task.page->failure = made.failure;
    task.page->made = true;
    shared.pageReady.notify_all();
    return true;
}

class QueueSink final : public PageSink {
public:
    QueueSink(Shared& shared, int index) : m_shared(shared), m_index(index) {}

    // The picture is converted by whichever thread is free (a worker with nothing to start, the
    // writing thread while it waits, this one while its queue is full), so a long text or
    // document uses several cores; the pages still come out in their order.
    bool TakePicture(const Raster& picture, PixelTicket pixels) override
    {
        // The route was fixed before the source ran; text pages keep the page rule.
        return Queue(picture, m_shared.items[size_t(m_index)].entry.route != IntakeRoute::Text,
                     std::move(pixels));
    }

    bool TakeTextPage(const Raster& page) override { return Queue(page, false, {}); }

    bool TakePage(QByteArray pageBytes) override
    {
        std::unique_lock lock(m_shared.mutex);
        Item& item = m_shared.items[size_t(m_index)];
        if (!WaitForRoom(lock, item))
            return false;
        lock.unlock();
        // Only this source fills its queue, so the room waited for is still there.
        QueuedPage page;
        page.page = PreparePage(m_shared.folderPath, std::move(pageBytes));
        lock.lock();
        if (m_shared.stop)
            return false;
        item.pages.push_back(std::move(page));
        m_shared.pageReady.notify_all();
        return true;
    }

    bool Stopping() const override
    {
        if (m_shared.Cancelled())
            return true;
        std::lock_guard lock(m_shared.mutex);
        return m_shared.stop;
    }

    PixelTicket ReservePixels(qint64 bytes, const std::function<bool()>& alsoStop) override
    {
        return m_shared.pixels->Reserve(m_index, bytes,
                                        [this, &alsoStop] { return Stopping() || (alsoStop && alsoStop()); });
    }

private:
    bool Queue(const Raster& picture, bool processed, PixelTicket pixels)
    {
        std::unique_lock lock(m_shared.mutex);
        Item& item = m_shared.items[size_t(m_index)];
        if (!WaitForRoom(lock, item) || !item.pageFailure.Written())
            return false;
        item.pages.push_back(QueuedPage{});
        QueuedPage& page = item.pages.back();
        page.made = false;
        m_shared.tasks.push_back(ConversionTask{picture, std::move(pixels), &page, processed});
        m_shared.workAvailable.notify_one();
        m_shared.pageReady.notify_all();
        return true;
    }

    // Waits until the item's queue has room, converting waiting pictures meanwhile; false when
    // the batch stops.
    bool WaitForRoom(std::unique_lock<std::mutex>& lock, Item& item)
    {
        for (;;) {
            if (m_shared.stop || m_shared.Cancelled())
                return false;
            const size_t room =
                kPagesQueuedPerSource + (m_index == m_shared.writing ? size_t(m_shared.workers) : 0);
            if (item.pages.size() < room)
                return true;
            if (!RunOneTask(m_shared, lock))
                m_shared.spaceFreed.wait_for(lock, kCancelPoll);
        }
    }

    Shared& m_shared;
    int m_index;
};

void RunWorker(Shared& shared)
{
    std::unique_lock lock(shared.mutex);
    for (;;) {
        shared.workAvailable.wait(lock, [&] {
            const bool itemsLeft = shared.nextToStart < int(shared.items.size());
            return shared.stop || !shared.tasks.empty() ||
                   (itemsLeft && shared.nextToStart < shared.writing + shared.lookahead) ||
                   (!itemsLeft && shared.producing == 0);
        });
        if (shared.stop)
            return;
        // Pictures handed over come first: the pages before them wait for them.
        if (RunOneTask(shared, lock))
            continue;
        if (shared.nextToStart >= int(shared.items.size())) {
            if (shared.producing == 0)
                return;
            continue;
        }
        const int index = shared.nextToStart++;
        Item& item = shared.items[size_t(index)];
        if (!item.source) {
            item.finished = true;
            shared.pageReady.notify_all();
            continue;
        }
        PageSource& source = *item.source;
        ++shared.producing;
        lock.unlock();

        QueueSink sink(shared, index);
        SourceOutcome outcome;
        try {
            outcome = source.Produce(sink);
        } catch (const std::bad_alloc&) {
            outcome = {IntakeRefusal::TooLarge, TooLargeForMemoryMessage(item.entry.sourcePath)};
        }

        QStringList skipped = source.Skipped();
        lock.lock();
        item.outcome = std::move(outcome);
        item.skipped = std::move(skipped);
        item.finished = true;
        --shared.producing;
        lock.unlock();
        item.source.reset(); // whatever the source still holds goes now, not at the batch's end
        lock.lock();
        shared.pageReady.notify_all();
        shared.workAvailable.notify_all(); // idle workers may be waiting for the last source
    }
}

int JobsOf(const BatchOptions& options)
{
    return std::clamp(options.jobs > 0 ? options.jobs : DefaultBatchJobs(), 1, kMaxBatchJobs);
}

// Joins the workers on every way out of the batch.
class WorkerThreads {
public:
    explicit WorkerThreads(Shared& shared) : m_shared(shared) {}
    ~WorkerThreads()
    {
        {
            std::lock_guard lock(m_shared.mutex);
            m_shared.stop = true;
        }
        m_shared.workAvailable.notify_all();
        m_shared.spaceFreed.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
    }
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    // Starts up to count workers, as many as the system gives (a process limit, no room for a
    // thread's stack): those do the work. Returns how many run; the reason when none does.
    int Start(int count, QString* failure)
    {
        for (int i = 0; i < count; ++i) {
            try {
                m_threads.emplace_back(RunWorker, std::ref(m_shared));
            } catch (const std::system_error& error) {
                if (m_threads.empty())
                    *failure = QString::fromLocal8Bit(error.code().message());
                break;
            }
        }
        return int(m_threads.size());
    }

private:
    Shared& m_shared;
    std::vector<std::thread> m_threads;
};

// The sentence for a page that could not be written, in the words the serial intake used.
void NotePageFailure(IntakeEntry& entry, int failures, const QString& error)
{
    if (entry.route == IntakeRoute::Picture) {
        entry.error = error;
    } else if (failures == 1) {
        entry.error = PageNotWrittenMessage(error);
    }
    entry.refusal = IntakeRefusal::CannotWrite;
}

} // namespace

int DefaultBatchJobs()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0)
            return std::min(count, kMaxBatchJobs);
    }
    const unsigned count = std::thread::hardware_concurrency();
    return std::clamp(int(count), 1, kMaxBatchJobs);
}

IntakeReport TakeInBatch(const QStringList& paths, const PageSettings& settings, WorkFolder& folder,
                         const BatchOptions& options)
{
    RemoveIntakeLeftovers(folder);
    Shared shared;
    shared.cancel = options.cancel;
    shared.dither = settings.Dither;
    shared.processing = options.processing;
    shared.folderPath = folder.Path();
    const int jobs = JobsOf(options);
    const RoutingOptions routing{&options.sources, &options.documents, options.textEncoding, jobs,
                                 options.processing};
    const std::vector<BatchItem> batch = BatchItemsOf(paths, options.cancel);
    shared.items.resize(batch.size());
    // Routing may look at each file's first bytes: for a large drop, a while before the first page.
    for (size_t i = 0; i < batch.size() && !shared.Cancelled(); ++i) {
        Item& item = shared.items[i];
        item.entry.sourcePath = batch[i].path;
        if (batch[i].refusal != IntakeRefusal::None) {
            item.entry.refusal = batch[i].refusal;
            item.entry.error = batch[i].error;
            continue;
        }
        item.source = SourceFor(item.entry, settings, routing);
    }

    const int itemCount = int(shared.items.size());
    shared.pixels = std::make_unique<PixelBudget>(
        options.pixelBudget > 0 ? options.pixelBudget : kDefaultPixelBudget, itemCount);
    // Not fewer workers for fewer items: a text or a document hands its pages to any free worker.
    shared.lookahead = jobs * kLookaheadPerWorker;

    IntakeReport report;
    // Stopped while the items were made and routed: nothing is begun.
    report.cancelled = shared.Cancelled();
    BatchProgress progress{0, itemCount, 0};
    {
        WorkerThreads workers(shared);
        QString failure;
        const int started = workers.Start(jobs, &failure);
        if (started == 0) {
            report.error = NoThreadMessage(failure);
        }
        {
            const std::lock_guard lock(shared.mutex);
            shared.lookahead = started * kLookaheadPerWorker;
            shared.workers = started;
        }
        for (int index = 0; started > 0 && index < itemCount && !report.cancelled; ++index) {
            std::unique_lock lock(shared.mutex);
            shared.writing = index;
            shared.pixels->SetHead(index);
            shared.workAvailable.notify_all();
            shared.spaceFreed.notify_all();
            Item& item = shared.items[size_t(index)];
            int failures = 0;
            for (;;) {
                // Waiting for the next page, this thread converts pictures handed over too.
                while (!shared.Cancelled() &&
                       !(item.pages.empty() ? item.finished : item.pages.front().made)) {
                    if (!RunOneTask(shared, lock))
                        shared.pageReady.wait_for(lock, kCancelPoll);
                }
                if (shared.Cancelled()) {
                    report.cancelled = true;
                    break;
                }
                if (item.pages.empty())
                    break; // finished, every page written
                QueuedPage page = std::move(item.pages.front());
                item.pages.pop_front();
                shared.spaceFreed.notify_all();
                if (!page.failure.Written() || !item.pageFailure.Written()) {
                    // A picture that could not be made a page ends the item there, as when it
                    // was converted on the spot; what its source made after it is dropped.
                    if (item.pageFailure.Written())
                        item.pageFailure = page.failure;
                    continue;
                }
                lock.unlock();

                for (size_t part = 0; part <= page.more.size(); ++part) {
                    const NextPageWrite written =
                        WriteNextPage(folder, part == 0 ? page.page : page.more[part - 1]);
                    if (written.Written()) {
                        item.entry.pagesWritten.append(written.pagePath);
                        ++progress.pagesMade;
                        if (options.pageWritten)
                            options.pageWritten(item.entry, written.pagePath);
                        if (options.progress)
                            options.progress(progress);
                    } else {
                        NotePageFailure(item.entry, ++failures, written.error);
                    }
                }
                lock.lock();
            }
            if (report.cancelled) {
                // An item reached and cut short is reported with what it gave; one not begun
                // is left out.
                if (item.entry.pagesWritten.isEmpty())
                    break;
                item.entry.refusal = IntakeRefusal::Stopped;
                item.entry.error = StoppedBeforeAllPagesMessage(item.entry.sourcePath);
            } else if (!item.pageFailure.Written()) {
                item.entry.refusal = RefusalOf(item.pageFailure, item.entry.sourcePath);
                item.entry.error = item.entry.route == IntakeRoute::Picture
                                       ? item.pageFailure.message
                                       : PageNotMadeMessage(item.pageFailure.message);
            } else if (item.outcome.refusal != IntakeRefusal::None &&
                       item.entry.refusal == IntakeRefusal::None) {
                item.entry.refusal = item.outcome.refusal;
                item.entry.error = item.outcome.error;
            }
            if (failures > 1 && item.entry.route != IntakeRoute::Picture)
                item.entry.error += u' ' + PagesNotWrittenInAllMessage(failures);
            item.entry.skipped = item.skipped;
            item.entry.guessedEncoding = item.outcome.guessedEncoding;
            lock.unlock();

            report.entries.append(item.entry);
            ++progress.filesDone;
            if (options.fileDone)
                options.fileDone(report.entries.back());
            if (options.progress)
                options.progress(progress);
        }
    }

    report.listing = ListPages(folder.Path());
    folder.SetPageCounter(report.listing.pageCounter);
    return report;
}
