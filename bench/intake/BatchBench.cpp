// SPDX-License-Identifier: GPL-3.0-or-later
// The batch core: photos and text taken in by TakeInBatch on 1, 2 and every core.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "bench/convert/BenchmarkPictures.h"
#include "bench/intake/TimedBatch.h"
#include "intake/BatchIntake.h"
#include "settings/PageSettings.h"

namespace {

// Times whole batches through TimeBatchIntake, from input files built once and then shared by
// every run, with the benchmark's argument passed on as the number of jobs.
constexpr int kPhotos = 30;

struct BatchInputs {
    QTemporaryDir folder;
    QStringList photos;
    QString text;
};

const BatchInputs& Inputs()
{
    // The lambda runs at the first call only. Callers evaluate Inputs() before the timed loop
    // starts, so drawing and writing the files stays out of the results.
    static BatchInputs* inputs = [] {
        auto* made = new BatchInputs;
        const QImage photo = PhotoLikePicture(4000, 3000);
        for (int i = 0; i < kPhotos; ++i) {
            // Padded to two digits, photo00.jpg to photo29.jpg, so name order is number order.
            const QString path =
                made->folder.filePath(QStringLiteral("photo%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
            photo.save(path, "jpeg", 90);
            made->photos.append(path);
        }
        made->text = made->folder.filePath(QStringLiteral("long.txt"));
        QFile file(made->text);
        file.open(QIODevice::WriteOnly);
        // Lines of 64 to 68 bytes, about 1 MB in all.
        for (int line = 0; line < 15000; ++line)
            file.write(QStringLiteral("Line %1 of the text, long enough to fill a good part of the row.\n")
                           .arg(line)
                           .toUtf8());
        return made;
    }();
    return *inputs;
}

void TakeIn(benchmark::State& state, const QStringList& paths, int jobs)
{
    BatchOptions options;
    options.jobs = jobs;
    TimeBatchIntake(state, paths, DefaultPageSettings(), options);
    state.SetLabel(jobs == 0 ? "every core" : std::to_string(jobs) + " job(s)");
}

// range(0): jobs (0: one per core).
void BM_PhotosInBatch(benchmark::State& state)
{
    TakeIn(state, Inputs().photos, int(state.range(0)));
}
// Wall time, because the main thread's CPU time would leave out work done on other threads.
BENCHMARK(BM_PhotosInBatch)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TextInBatch(benchmark::State& state)
{
    TakeIn(state, {Inputs().text}, int(state.range(0)));
}
BENCHMARK(BM_TextInBatch)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
