// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/PreviewRedraw.h"

#include <QMetaObject>
#include <QObject>
#include <QThreadPool>
#include <mutex>
#include <new>

#include "convert/PagePreview.h"
#include "intake/IntakeRouting.h"
#include "intake/PreviewPicture.h"

struct PreviewRedraw::Shared {
    std::mutex mutex;
    // Under mutex. context is null once the owner has gone: nothing is shown after that.
    QObject* context = nullptr;
    Shown shown;
    bool waiting = false;   // a wish waits for the worker
    bool newSource = false; // ... and it names a file to decode first
    QString source;
    int dither = 0;
    ProcessingOptions options;
    int wishes = 0;
    bool working = false; // a worker runs (at most one)

    // The worker's own; only the one worker touches them.
    PagePreview preview;
    QString sourceError;
    bool drawnForOptions = false; // the source is a PDF's page drawn for drawnWith
    ProcessingOptions drawnWith;

    bool Abandoned()
    {
        std::lock_guard lock(mutex);
        return context == nullptr || (waiting && newSource);
    }
};

namespace {

struct Wish {
    bool newSource = false;
    QString source;
    int dither = 0;
    ProcessingOptions options;
    int number = 0;
};

} // namespace

PreviewRedraw::PreviewRedraw(QObject* context, Shown shown) : m_shared(std::make_shared<Shared>())
{
    m_shared->context = context;
    m_shared->shown = std::move(shown);
}

PreviewRedraw::~PreviewRedraw()
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->context = nullptr;
    m_shared->waiting = false;
}

void PreviewRedraw::SetSource(const QString& path)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->source = path;
    m_shared->newSource = true;
}

int PreviewRedraw::Redraw(int dither, const ProcessingOptions& options)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->dither = dither;
    m_shared->options = options;
    m_shared->waiting = true;
    const int number = ++m_shared->wishes;
    if (!m_shared->working) {
        m_shared->working = true;
        QThreadPool::globalInstance()->start([shared = m_shared] { Work(shared); });
    }
    return number;
}

void PreviewRedraw::Work(const std::shared_ptr<Shared>& shared)
{
    for (;;) {
        Wish wish;
        {
            std::lock_guard lock(shared->mutex);
            if (!shared->context || !shared->waiting) {
                shared->working = false;
                return;
            }
            wish = {shared->newSource, shared->source, shared->dither, shared->options, shared->wishes};
            shared->waiting = false;
            shared->newSource = false;
        }
        PreviewDrawing drawing;
        drawing.wish = wish.number;
        try {
            // A PDF's page is drawn again only when the options draw it otherwise (split or not);
            // every other change redraws from the picture kept.
            const bool drawnOtherwise =
                shared->drawnForOptions && !DrawnAlike(shared->drawnWith, wish.options);
            if (wish.newSource || drawnOtherwise) {
                shared->preview.SetSource({});
                shared->drawnForOptions = false;
                PreviewPicture loaded =
                    LoadPreviewPicture(wish.source, wish.options, [&shared] { return shared->Abandoned(); });
                shared->preview.SetSource(loaded.picture);
                shared->sourceError = loaded.error;
                shared->drawnForOptions = loaded.drawnForOptions;
                shared->drawnWith = wish.options;
                // Decoding took a while: what was wished meanwhile is drawn instead.
                std::lock_guard lock(shared->mutex);
                if (shared->waiting)
                    continue;
            }
            drawing.source = wish.source;
            if (!shared->sourceError.isEmpty())
                drawing.error = shared->sourceError;
            else if (shared->preview.HasSource())
                drawing.pages = shared->preview.Pages(wish.dither, wish.options);
            if (drawing.pages.empty() && drawing.error.isEmpty())
                drawing.error = DescribeLoadError(RasterLoadError::OutOfMemory, wish.source);
        } catch (const std::bad_alloc&) {
            shared->preview.SetSource({});
            shared->drawnForOptions = false;
            shared->sourceError = DescribeLoadError(RasterLoadError::OutOfMemory, wish.source);
            drawing.pages.clear();
            drawing.error = shared->sourceError;
        }
        std::lock_guard lock(shared->mutex);
        if (!shared->context) {
            shared->working = false;
            return;
        }
        // Posted under the lock, so the context cannot go meanwhile; once it has gone, its
        // events not yet delivered go with it.
        QMetaObject::invokeMethod(
            shared->context, [shown = shared->shown, drawing = std::move(drawing)] { shown(drawing); },
            Qt::QueuedConnection);
    }
}
