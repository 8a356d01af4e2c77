// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PreviewRedraw: the live preview's pages made off the GUI thread, for the newest wish only.
//
// SetSource names the file to preview (LoadPreviewPicture: decoded once, then kept with its
// fitted canvases by a PagePreview; a PDF's page drawn again when the options draw it otherwise,
// DrawnAlike); Redraw asks for its pages under dither and options. One
// worker of the global thread pool does the work: a wish made while it draws replaces any wish
// still waiting, so it draws next with the newest options and never works through a queue of
// stale ones. Each drawing is handed to shown on context's thread, through its event loop.
//
// The destructor never waits: a drawing or decoding under way ends on its own and shows
// nothing (a document page's drawing is told to stop). The application object waits for the
// pool's workers before it goes.

#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "settings/ProcessingOptions.h"

class QObject;

struct PreviewDrawing {
    int wish = 0;              // the Redraw it answers, counted from 1
    QString source;            // the file drawn
    std::vector<QImage> pages; // 600 x 700, one grey level a byte (PagePreview); empty on failure
    QString error;             // why there are no pages: the file gives no picture, or no memory
};

class PreviewRedraw {
public:
    using Shown = std::function<void(const PreviewDrawing& drawing)>;

    // shown runs on context's thread, never after context is gone.
    PreviewRedraw(QObject* context, Shown shown);
    ~PreviewRedraw();
    PreviewRedraw(const PreviewRedraw&) = delete;
    PreviewRedraw& operator=(const PreviewRedraw&) = delete;

    // The file the next Redraw decodes; the picture decoded before is forgotten then.
    void SetSource(const QString& path);
    // Returns the wish's number, which its drawing carries.
    int Redraw(int dither, const ProcessingOptions& options);

private:
    struct Shared;
    // The worker: draws the waiting wish until none waits or the owner has gone.
    static void Work(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> m_shared;
};
