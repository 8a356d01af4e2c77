// SPDX-License-Identifier: GPL-3.0-or-later
// The window opening on a large work folder, as a user meets it, in one process per run (its
// memory is the process's own):
//
//   gui_window_open PAGES [--large]
//
// Makes a work folder of PAGES device pages (hard links to one converted page), then reports
//   open       construction to the first paint of the list with every page listed
//   shown      ... until the thumbnails in sight are drawn and the caption is back
//   rss        the process's resident memory then (and its peak)
//   end        from scrolling to the last page until its thumbnails in sight are drawn
//   rebuild    a rebuild after one more page came (as after a paste) until the list is painted,
//              and until the thumbnails in sight are drawn
// Offscreen unless QT_QPA_PLATFORM says otherwise (run it under xvfb-run for a real X server).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cstdio>
#include <cstring>
#include <functional>

#include <unistd.h>

#include "gui/CVellumoDlg.h"
#include "pagefolder/WorkFolder.h"
#include "settings/SettingsFile.h"
#include "testsupport/RepeatedPages.h"

namespace {

// VmRSS and VmHWM of this process in MB.
std::pair<double, double> Memory()
{
    QFile status("/proc/self/status");
    double rss = 0;
    double peak = 0;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                rss = line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
            if (line.startsWith("VmHWM:"))
                peak = line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
        }
    }
    return {rss, peak};
}

class PaintSeen : public QObject {
public:
    bool seen = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            seen = true;
        return false;
    }
};

// Runs the event loop until done() holds; false after 60 s.
bool Until(const std::function<bool()>& done)
{
    QElapsedTimer limit;
    limit.start();
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (limit.elapsed() > 60000)
            return false;
        QThread::usleep(200);
    }
    return true;
}

// Every page in sight has its thumbnail. The items stand in label order, so the first in sight
// is found by halving.
bool ThumbnailsInSight(QListWidget* list)
{
    const QRect sight = list->viewport()->rect();
    int low = 0;
    int high = list->count();
    while (low < high) {
        const int middle = (low + high) / 2;
        if (list->visualItemRect(list->item(middle)).bottom() < sight.top())
            low = middle + 1;
        else
            high = middle;
    }
    for (int row = low; row < list->count(); ++row) {
        const QRect rect = list->visualItemRect(list->item(row));
        if (rect.top() > sight.bottom())
            break;
        if (rect.intersects(sight) && list->item(row)->icon().isNull())
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int pages = argc > 1 ? std::atoi(argv[1]) : 3000;
    const bool large = argc > 2 && std::strcmp(argv[2], "--large") == 0;
    if (pages < 1) {
        std::fprintf(stderr, "usage: gui_window_open PAGES [--large]\n");
        return 2;
    }

    QTemporaryDir root;
    const QString work = root.filePath("Vellumo");
    const QString settingsFolder = root.filePath("config");
    QDir().mkpath(settingsFolder);
    if (MakeRepeatedPages(root.path(), work, pages, PageRepeat::HardLinks).isEmpty()) {
        std::fprintf(stderr, "could not make the work folder\n");
        return 1;
    }
    PageSettings settings = DefaultPageSettings();
    settings.LargeItems = large ? 1 : 0;
    SavePageSettings(settings, settingsFolder);
    const auto [startRss, startPeak] = Memory();

    WorkFolder folder(work);
    QElapsedTimer clock;
    clock.start();
    CVellumoDlg window(folder, settingsFolder);
    auto* list = window.findChild<QListWidget*>("pageList");
    PaintSeen paint;
    list->viewport()->installEventFilter(&paint);
    window.show();
    const auto settled = [&] { return ThumbnailsInSight(list) && window.windowTitle() == "Inkferry"; };
    if (!QTest::qWaitForWindowExposed(&window) ||
        !Until([&] { return paint.seen && list->count() == pages; })) {
        std::fprintf(stderr, "the window never showed its list\n");
        return 1;
    }
    const double openMs = double(clock.nsecsElapsed()) / 1e6;
    if (!Until(settled)) {
        std::fprintf(stderr, "the thumbnails in sight never came\n");
        return 1;
    }
    const double shownMs = double(clock.nsecsElapsed()) / 1e6;
    const auto [rss, peak] = Memory();

    clock.restart();
    list->scrollToBottom();
    Until([&] { return ThumbnailsInSight(list); });
    const double endMs = double(clock.nsecsElapsed()) / 1e6;

    const QByteArray first = QFile::encodeName(folder.PagePath(1));
    ::link(first.constData(), QFile::encodeName(folder.PagePath(pages + 1)).constData());
    clock.restart();
    paint.seen = false;
    window.RefreshPageList();
    Until([&] { return paint.seen; });
    const double rebuildMs = double(clock.nsecsElapsed()) / 1e6;
    Until(settled);
    const double rebuiltMs = double(clock.nsecsElapsed()) / 1e6;
    const auto [endRss, endPeak] = Memory();

    std::printf("pages %d %s  open %.0f ms  shown %.0f ms  rss %.0f MB (peak %.0f, %.0f before the "
                "window)  end %.0f ms  rebuild %.0f ms, shown %.0f ms  rss after %.0f MB (peak %.0f)\n",
                pages, large ? "large" : "small", openMs, shownMs, rss, peak, startRss, endMs, rebuildMs,
                rebuiltMs, endRss, endPeak);
    (void)startPeak;
    return 0;
}
