// SPDX-License-Identifier: GPL-3.0-or-later
// The one main() of the benchmarks that need only an application object around them, built once
// per kind; inkferry_benchmark(... APPLICATION kind) picks it:
//
//   core     a QCoreApplication
//   gui      a QGuiApplication: fonts, QImage painting
//   widgets  a QApplication: the window
//
// The GUI kinds draw offscreen unless QT_QPA_PLATFORM names a platform (run under xvfb-run for a
// real X server). Qt takes its own arguments first; an argument neither Qt nor the benchmark
// library takes is an error.
#include <benchmark/benchmark.h>

#if INKFERRY_BENCH_APPLICATION == 1
#include <QCoreApplication>
using Application = QCoreApplication;
#elif INKFERRY_BENCH_APPLICATION == 2
#include <QGuiApplication>
using Application = QGuiApplication;
#elif INKFERRY_BENCH_APPLICATION == 3
#include <QApplication>
using Application = QApplication;
#else
#error "INKFERRY_BENCH_APPLICATION must be 1 (core), 2 (gui) or 3 (widgets)"
#endif

int main(int argc, char** argv)
{
    if (INKFERRY_BENCH_APPLICATION != 1 && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
