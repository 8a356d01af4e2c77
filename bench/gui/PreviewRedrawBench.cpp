// SPDX-License-Identifier: GPL-3.0-or-later
// The live preview as the settings dialog shows it, for a 12-megapixel photo split into two
// pages: from a change of a control in the ページ処理 tab to the new pages in the pane (drawn
// on the worker, handed over, made pixmaps), and from choosing the file to its first pages.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QTabBar>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>

#include "bench/convert/BenchmarkPictures.h"
#include "gui/CSettingDlg.h"
#include "gui/PagePreviewPane.h"

namespace {

// Runs change, then the event loop until the pane has shown a drawing; false after 30 s.
template <typename Change> bool UntilDrawn(PagePreviewPane& pane, const Change& change)
{
    QEventLoop loop;
    bool drawn = false;
    const QMetaObject::Connection shown = QObject::connect(&pane, &PagePreviewPane::Drawn, &loop, [&] {
        drawn = true;
        loop.quit();
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    change();
    loop.exec();
    QObject::disconnect(shown);
    return drawn;
}

// range(0): 0 a gamma change (dither off), 1 a kernel change (dither on), 2 a change of the crop
// (shaped and fitted again from the decoded photo), 3 the file chosen again (decoded, then all).
void BM_DialogPreviewRedraw12Mp(benchmark::State& state)
{
    const int what = int(state.range(0));
    CSettingDlg dialog;
    dialog.CopyFrom(DefaultPageSettings());
    dialog.Dither = what == 1 ? 1 : 0;
    dialog.Processing.spreads = SpreadHandling::Split;
    dialog.SetPreviewSource(Files().photo12MpJpeg);
    dialog.UpdateData(false);
    dialog.show();
    auto* pane = dialog.findChild<PagePreviewPane*>();
    if (!UntilDrawn(*pane, [&] { dialog.findChild<QTabBar*>("settingsTabs")->setCurrentIndex(1); }) ||
        pane->Pages().size() != 2) {
        state.SkipWithError("the photo was not drawn");
        return;
    }
    auto* gamma = dialog.findChild<QDoubleSpinBox*>("gammaBox");
    auto* kernel = dialog.findChild<QComboBox*>("kernelBox");
    auto* crop = dialog.findChild<QComboBox*>("cropBox");
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        const bool drawn = UntilDrawn(*pane, [&] {
            switch (what) {
            case 0:
                gamma->setValue(flip ? 1.8 : 1.6);
                break;
            case 1:
                kernel->setCurrentIndex(flip ? 1 : 3); // Atkinson, Stucki
                break;
            case 2:
                crop->setCurrentIndex(flip ? 1 : 0); // margins, off
                break;
            default:
                pane->SetSource(Files().photo12MpJpeg);
            }
        });
        if (!drawn || pane->Pages().size() != 2)
            state.SkipWithError("no pages");
    }
    state.SetLabel(what == 0   ? "gamma changed, two pages"
                   : what == 1 ? "kernel changed, two pages, dither"
                   : what == 2 ? "crop changed, shaped and fitted again"
                               : "file chosen: decoded, shaped, fitted, drawn");
}
BENCHMARK(BM_DialogPreviewRedraw12Mp)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
