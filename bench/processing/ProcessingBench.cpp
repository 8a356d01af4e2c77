// SPDX-License-Identifier: GPL-3.0-or-later
// Page processing: a 200-page comic archive taken in on every core with and without the
// processing options, and the live preview's redraw of a 12-megapixel photo.

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "bench/convert/BenchmarkPictures.h"
#include "bench/intake/TimedBatch.h"
#include "convert/PagePreview.h"
#include "intake/BatchIntake.h"
#include "settings/PageSettings.h"
#include "testsupport/DocumentFixtures.h"

namespace {

constexpr int kArchivePages = 200;
// Distinct pages drawn; the archive repeats them (decoding and converting costs the same).
constexpr int kDistinctPages = 10;

// A scanned comic page, 1200 x 1800: off-white paper with JPEG noise, wide margins, panels with
// shading and lines of lettering, and a page number near the bottom.
QImage ComicPage(int seed)
{
    QImage page(1200, 1800, QImage::Format_RGB32);
    page.fill(qRgb(246, 244, 240));
    QPainter painter(&page);
    const QRect inner(110 + seed * 3, 140, 980 - seed * 5, 1500);
    painter.setPen(QPen(Qt::black, 6));
    for (int row = 0; row < 3; ++row) {
        const QRect panel(inner.left(), inner.top() + row * 510, inner.width(), 480);
        QLinearGradient shade(panel.topLeft(), panel.bottomRight());
        shade.setColorAt(0, QColor(200, 200, 200));
        shade.setColorAt(1, QColor(60 + seed * 8, 60, 60));
        painter.setBrush(shade);
        painter.drawRect(panel);
        for (int line = 0; line < 6; ++line)
            painter.fillRect(panel.left() + 40, panel.top() + 40 + line * 28, 300 + (line * 37 + seed) % 200,
                             12, Qt::black);
    }
    painter.fillRect(590, 1700, 24, 30, Qt::black);
    painter.end();
    // Scanner noise, so that no margin is one exact colour.
    for (int y = 0; y < page.height(); y += 3)
        for (int x = (y * 7) % 5; x < page.width(); x += 5) {
            const QRgb pixel = page.pixel(x, y);
            const int wobble = int((unsigned(x * 73856093) ^ unsigned(y * 19349663)) % 7) - 3;
            page.setPixel(x, y,
                          qRgb(std::clamp(qRed(pixel) + wobble, 0, 255),
                               std::clamp(qGreen(pixel) + wobble, 0, 255),
                               std::clamp(qBlue(pixel) + wobble, 0, 255)));
        }
    return page;
}

struct ArchiveInput {
    QTemporaryDir folder;
    QString path;
};

const ArchiveInput& Archive()
{
    static ArchiveInput* input = [] {
        auto* made = new ArchiveInput;
        QList<QByteArray> jpegs;
        for (int i = 0; i < kDistinctPages; ++i) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            ComicPage(i).save(&buffer, "JPG", 85);
            jpegs.append(bytes);
        }
        QList<ArchiveFile> files;
        for (int i = 0; i < kArchivePages; ++i)
            files.append({QStringLiteral("page%1.jpg").arg(i + 1, 3, 10, QLatin1Char('0')),
                          jpegs.at(i % kDistinctPages)});
        made->path = made->folder.filePath(QStringLiteral("comic.cbz"));
        if (!WriteArchive(made->path, "zip", files))
            made->path.clear();
        return made;
    }();
    return *input;
}

// range(0): 0 the defaults, 1 --spreads split --crop margins --gamma 1.8; range(1): dither.
void BM_ComicArchiveOnEveryCore(benchmark::State& state)
{
    const QString& archive = Archive().path;
    if (archive.isEmpty()) {
        state.SkipWithError("the archive could not be written");
        return;
    }
    PageSettings settings = DefaultPageSettings();
    settings.Dither = int(state.range(1));
    BatchOptions options;
    if (state.range(0) == 1) {
        options.processing.spreads = SpreadHandling::Split;
        options.processing.crop = CropMode::Margins;
        options.processing.gamma = 1.8;
    }
    TimeBatchIntake(state, {archive}, settings, options, [&state](const IntakeReport& report) {
        if (report.listing.pageCounter != kArchivePages)
            state.SkipWithError("not every page was made");
    });
    state.SetLabel(std::string(state.range(0) ? "split, crop margins, gamma 1.8" : "defaults") +
                   (state.range(1) ? ", dither" : ", direct"));
}
BENCHMARK(BM_ComicArchiveOnEveryCore)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

Raster Photo12Mp()
{
    Raster photo;
    photo.Image() = PhotoLikePicture(4000, 3000).convertToFormat(QImage::Format_RGB32);
    return photo;
}

// The redraw after a change of tone or kernel: from the kept, fitted canvas.
// range(0): 0 a gamma change (dither off), 1 a kernel change (dither on), 2 a change of the crop
// (shaped and fitted again from the kept decoded photo).
void BM_PreviewRedraw12Mp(benchmark::State& state)
{
    PagePreview preview;
    preview.SetSource(Photo12Mp());
    ProcessingOptions options;
    options.spreads = SpreadHandling::Split;
    const int dither = state.range(0) == 0 ? 0 : 1;
    benchmark::DoNotOptimize(preview.Pages(dither, options));
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        switch (state.range(0)) {
        case 0:
            options.gamma = flip ? 1.8 : 1.6;
            break;
        case 1:
            options.kernel = flip ? DiffusionKernel::Atkinson : DiffusionKernel::Stucki;
            break;
        default:
            options.crop = flip ? CropMode::Margins : CropMode::Off;
            break;
        }
        const std::vector<QImage> pages = preview.Pages(dither, options);
        if (pages.size() != 2)
            state.SkipWithError("no pages");
        benchmark::DoNotOptimize(pages);
    }
    state.SetLabel(state.range(0) == 0   ? "gamma changed, two pages"
                   : state.range(0) == 1 ? "kernel changed, two pages, dither"
                                         : "crop changed, two pages shaped and fitted again");
}
BENCHMARK(BM_PreviewRedraw12Mp)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace
