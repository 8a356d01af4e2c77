// SPDX-License-Identifier: GPL-3.0-or-later
// A page-list rebuild of 1,000 real device pages: the thumbnails alone (all cores and one) and
// the window's whole RefreshPageList (thumbnails, items, caption and repaint per page).
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <memory>

#include "gui/CVellumoDlg.h"
#include "pagefolder/WorkFolder.h"
#include "settings/SettingsFile.h"
#include "testsupport/RepeatedPages.h"
#include "thumbnails/Thumbnails.h"

namespace {

constexpr int kPages = 1000;

// One folder of kPages copies of a converted page, made once for every benchmark.
struct PageFolder {
    QTemporaryDir root;
    QString work = root.filePath("Vellumo");
    QString settings = root.filePath("config");
    QStringList paths = MakeRepeatedPages(root.path(), work, kPages, PageRepeat::Copies);
};

PageFolder& Pages()
{
    static PageFolder folder;
    return folder;
}

void BM_Thumbnails(benchmark::State& state)
{
    const QStringList& paths = Pages().paths;
    if (paths.isEmpty()) {
        state.SkipWithError("the pages could not be made");
        return;
    }
    const QSize box = ThumbSizeFor(static_cast<int>(state.range(1)));
    for (auto _ : state) {
        int made = 0;
        MakeThumbnails(
            paths, box, 1.0, {}, [&](int, const QImage& image) { made += !image.isNull(); },
            static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(made);
    }
    state.SetItemsProcessed(state.iterations() * kPages);
}
// Arguments: threads (0 = one per core), large items.
BENCHMARK(BM_Thumbnails)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_WindowRebuild(benchmark::State& state)
{
    PageFolder& pages = Pages();
    if (pages.paths.isEmpty()) {
        state.SkipWithError("the pages could not be made");
        return;
    }
    WorkFolder folder(pages.work);
    const QString settingsFolder = pages.settings + (state.range(0) ? "/large" : "/small");
    QDir().mkpath(settingsFolder);
    PageSettings settings = DefaultPageSettings();
    settings.LargeItems = static_cast<int>(state.range(0));
    SavePageSettings(settings, settingsFolder);
    CVellumoDlg window(folder, settingsFolder);
    window.show(); // the first show is itself a rebuild
    // Painting is what costs in a real window, and an unexposed window paints nothing.
    if (!QTest::qWaitForWindowExposed(&window)) {
        state.SkipWithError("the window was never exposed");
        return;
    }
    for (auto _ : state) {
        window.RefreshPageList();
        // Until the user sees the whole new list: the view's own layout and a paint.
        QCoreApplication::processEvents();
        window.repaint();
    }
    state.SetItemsProcessed(state.iterations() * kPages);
}
// Argument: large items.
BENCHMARK(BM_WindowRebuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
