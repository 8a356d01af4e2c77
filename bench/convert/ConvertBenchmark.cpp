// SPDX-License-Identifier: GPL-3.0-or-later
// Page conversion speed: whole calls file to file, the work after decoding, the quantisers.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QImageReader>
#include <QString>

#include "bench/convert/BenchmarkPictures.h"
#include "convert/AreaResampler.h"
#include "convert/GreyQuantisers.h"
#include "convert/PageConverter.h"
#include "convert/PageGeometry.h"
#include "convert/PagePipeline.h"
#include "imaging/Raster.h"

namespace {

const QString& InputFor(int which)
{
    const BenchmarkFiles& files = Files();
    switch (which) {
    case 0:
        return files.page600x700Png;
    case 1:
        return files.photo12MpJpeg;
    default:
        return files.scanA4Png;
    }
}

const char* NameOf(int which)
{
    return which == 0 ? "600x700 PNG" : which == 1 ? "4000x3000 JPEG" : "2480x3508 PNG";
}

// range(0): input (0 page-sized PNG, 1 12 MP JPEG, 2 A4 scan PNG); range(1): dither.
void BM_ConvertFileToFile(benchmark::State& state)
{
    const QString& input = InputFor(int(state.range(0)));
    const QString page = Files().outputFolder + QStringLiteral("/whole.bmp");
    for (auto _ : state) {
        if (ConvertToDevicePage(input, page, int(state.range(1))) != 1)
            state.SkipWithError("conversion failed");
    }
    state.SetLabel(std::string(NameOf(int(state.range(0)))) + (state.range(1) ? ", dither" : ", direct"));
}
BENCHMARK(BM_ConvertFileToFile)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_Decode(benchmark::State& state)
{
    const QString& input = InputFor(int(state.range(0)));
    for (auto _ : state) {
        Raster source;
        if (source.Load(input) != RasterLoadError::None)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(source.Row(0));
    }
    state.SetLabel(NameOf(int(state.range(0))));
}
BENCHMARK(BM_Decode)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The same files through Qt's image plugins, brought to the raster layout as the loader did
// before it decoded JPEG and PNG itself: what the direct decoders are measured against.
void BM_DecodeThroughQt(benchmark::State& state)
{
    const QString& input = InputFor(int(state.range(0)));
    QImageReader::setAllocationLimit(2048);
    for (auto _ : state) {
        QImageReader reader(input);
        reader.setAutoTransform(false);
        QImage image = reader.read();
        if (image.isNull())
            state.SkipWithError("load failed");
        if (image.format() != QImage::Format_RGB32)
            image.convertTo(QImage::Format_RGB32);
        benchmark::DoNotOptimize(image.constScanLine(0));
    }
    state.SetLabel(NameOf(int(state.range(0))));
}
BENCHMARK(BM_DecodeThroughQt)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Turn, fit, grey, quantise, encode: everything after the decoder but the file's write.
void BM_AfterDecode(benchmark::State& state)
{
    Raster source;
    if (source.Load(InputFor(int(state.range(0)))) != RasterLoadError::None) {
        state.SkipWithError("load failed");
        return;
    }
    QByteArray page;
    for (auto _ : state) {
        if (!EncodeLoadedPicture(source, int(state.range(1)), page).Written())
            state.SkipWithError("conversion failed");
    }
    state.SetLabel(std::string(NameOf(int(state.range(0)))) + (state.range(1) ? ", dither" : ", direct"));
}
BENCHMARK(BM_AfterDecode)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

// The turn and the area-averaging fit alone, for the 12 MP photo.
void BM_TurnAndFit12Mp(benchmark::State& state)
{
    Raster source;
    source.Load(Files().photo12MpJpeg);
    Raster canvas;
    canvas.Create(600, 700, 24);
    const QRect target = FitTarget(source.Height(), source.Width());
    for (auto _ : state) {
        if (!StretchAreaAverage(source, canvas, target, SourceTurn::QuarterAnticlockwise))
            state.SkipWithError("stretch failed");
        benchmark::DoNotOptimize(canvas.Row(0));
    }
}
BENCHMARK(BM_TurnAndFit12Mp)->Unit(benchmark::kMillisecond);

void BM_Quantise(benchmark::State& state)
{
    Raster canvas;
    canvas.Create(600, 700, 24);
    canvas.Image() = PhotoLikePicture(600, 700);
    Raster page;
    page.Create(600, 700, 4);
    for (auto _ : state) {
        if (state.range(0))
            QuantiseDiffused(canvas, page);
        else
            QuantiseDirect(canvas, page);
        benchmark::DoNotOptimize(page.Row(0));
    }
    state.SetLabel(state.range(0) ? "Floyd-Steinberg" : "direct");
}
BENCHMARK(BM_Quantise)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
