// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The batch benchmarks' loop: paths taken in by one batch, at each iteration into a new, empty
// work folder whose making and removal are left out of the time; the pages made as "pages/s".

#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>

#include "intake/BatchIntake.h"
#include "pagefolder/WorkFolder.h"
#include "settings/PageSettings.h"

// checkReport, when given, sees each report untimed (to count or to refuse a wrong result).
inline void TimeBatchIntake(benchmark::State& state, const QStringList& paths, const PageSettings& settings,
                            const BatchOptions& options,
                            const std::function<void(const IntakeReport&)>& checkReport = {})
{
    qint64 pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir work;
        WorkFolder folder(work.path());
        state.ResumeTiming();
        const IntakeReport report = TakeInBatch(paths, settings, folder, options);
        pages += report.listing.pageCounter;
        state.PauseTiming();
        if (checkReport)
            checkReport(report);
        work.remove();
        state.ResumeTiming();
    }
    state.counters["pages/s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
}
