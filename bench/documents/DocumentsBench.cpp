// SPDX-License-Identifier: GPL-3.0-or-later
// Pages per second from documents: a 100-page text PDF (A4, 60 lines of 10 pt text a page) and a
// comic archive of 100 JPEG pages (1200 x 1800), each drawn or decoded as a picture, then made a
// device page (grey, direct quantiser, encoded in memory), and the whole road through the batch
// intake into a work folder. Fixtures are made once, before the first run.

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>

#include "convert/PagePipeline.h"
#include "documents/ArchiveSource.h"
#include "documents/PdfSource.h"
#include "intake/BatchIntake.h"
#include "pagefolder/PageListing.h"
#include "pagefolder/WorkFolder.h"
#include "settings/PageSettings.h"
#include "testsupport/DocumentFixtures.h"

#include "bench/documents/TextPdf.h"

namespace {

constexpr int kPages = 100;

// The folder must stay the first member: the two paths below are built from it during
// initialisation, and its destructor removes the fixtures at exit.
struct Fixtures {
    QTemporaryDir folder;
    QString pdf = folder.filePath("text.pdf");
    QString archive = folder.filePath("comic.cbz");
    QStringList pdfCopies; // eight copies of the PDF, for a batch of several documents

    Fixtures()
    {
        WriteTextPdf(pdf, kPages);
        for (int copy = 0; copy < 8; ++copy) {
            const QString path = folder.filePath(QStringLiteral("copy%1.pdf").arg(copy));
            QFile::copy(pdf, path);
            pdfCopies.append(path);
        }

        QList<ArchiveFile> pictures;
        for (int page = 1; page <= kPages; ++page) {
            QImage picture(1200, 1800, QImage::Format_RGB32);
            picture.fill(qRgb(235, 230, 220));
            QPainter painter(&picture);
            for (int panel = 0; panel < 6; ++panel) {
                // Six panels fill two columns and three rows. Panel 3 is column 1, row 1, so its
                // corner is at 620, 630; the last row ends at 1730, inside the height of 1800.
                const QRect box(60 + (panel % 2) * 560, 60 + (panel / 2) * 570, 520, 530);
                // The hue moves with both page and panel, so no two neighbouring pages are alike:
                // page 1 starts at 37, page 2 at 74.
                painter.fillRect(box, QColor::fromHsv((page * 37 + panel * 53) % 360, 80, 200));
                painter.setPen(QPen(Qt::black, 6));
                painter.drawRect(box);
                painter.drawEllipse(box.adjusted(60, 60, -60 - panel * 20, -60));
            }
            // Painting is closed before the picture is encoded.
            painter.end();
            QByteArray jpeg;
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "JPEG", 90);
            pictures.append({QStringLiteral("comic/p%1.jpg").arg(page), jpeg});
        }
        WriteArchive(archive, "zip", pictures);
    }
};

// Built on the first call rather than at program start, because drawing text needs the application
// object that main creates. The benchmarks call it before their timed loop, so making the fixtures
// is not measured.
Fixtures& Files()
{
    static Fixtures fixtures;
    return fixtures;
}

void Report(benchmark::State& state, qint64 pages)
{
    // A rate counter is divided by the elapsed time, which is wall time here since the benchmarks
    // that report it are registered with UseRealTime.
    state.counters["pages/s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
}

// Open, then every page drawn (or decoded) as the converter's source picture.
void DrawAll(benchmark::State& state, const QString& path, bool pdf, bool convert)
{
    DocumentOptions options;
    options.trimMargins = state.range(0) != 0;
    // Adds up over all iterations, matching the total time the rate is divided by.
    qint64 pages = 0;
    for (auto _ : state) {
        // Opening sits inside the loop, so its cost is part of each iteration, spread over the
        // document's pages.
        DocumentOpening opening = pdf ? PdfSource::Open(path, options) : ArchiveSource::Open(path, options);
        if (!opening.source) {
            state.SkipWithError(opening.message.toUtf8().constData());
            // SkipWithError only marks the run as failed and does not leave the function; without
            // the return the null source would be used below.
            return;
        }
        for (int i = 0; i < opening.source->PageCount(); ++i) {
            const DocumentPage page = opening.source->LoadPage(i, {});
            // Without convert the page is only drawn or decoded, so comparing the paired
            // benchmarks shows what the conversion adds.
            if (convert) {
                QByteArray bytes;
                // The 0 selects the direct quantiser instead of dithering.
                EncodeLoadedPicture(page.picture, 0, bytes);
                benchmark::DoNotOptimize(bytes.data());
            }
            ++pages;
        }
    }
    Report(state, pages);
}

void BM_PdfPagesDrawn(benchmark::State& state)
{
    DrawAll(state, Files().pdf, true, false);
}
BENCHMARK(BM_PdfPagesDrawn)->ArgName("trim")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PdfPagesToDevicePages(benchmark::State& state)
{
    DrawAll(state, Files().pdf, true, true);
}
BENCHMARK(BM_PdfPagesToDevicePages)
    ->ArgName("trim")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ArchivePagesDecoded(benchmark::State& state)
{
    DrawAll(state, Files().archive, false, false);
}
BENCHMARK(BM_ArchivePagesDecoded)->ArgName("trim")->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ArchivePagesToDevicePages(benchmark::State& state)
{
    DrawAll(state, Files().archive, false, true);
}
BENCHMARK(BM_ArchivePagesToDevicePages)
    ->ArgName("trim")
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The converter's share: one drawn page made a device page again and again.
void BM_ConvertDrawnPdfPage(benchmark::State& state)
{
    DocumentOptions options;
    options.trimMargins = state.range(0) != 0;
    const DocumentOpening opening = PdfSource::Open(Files().pdf, options);
    // Loaded once ahead of the loop, which keeps opening and drawing out of the timing.
    const DocumentPage page = opening.source->LoadPage(0, {});
    // The label carries the picture's size, since the conversion's cost depends on how many pixels
    // it is given.
    state.SetLabel(
        QStringLiteral("%1 x %2").arg(page.picture.Width()).arg(page.picture.Height()).toStdString());
    for (auto _ : state) {
        QByteArray bytes;
        EncodeLoadedPicture(page.picture, 0, bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    // Each iteration converts one page, so the iteration count is the page count.
    Report(state, state.iterations());
}
BENCHMARK(BM_ConvertDrawnPdfPage)
    ->ArgName("trim")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The whole road: the batch intake writes every page into a fresh work folder.
void Batch(benchmark::State& state, const QStringList& paths)
{
    const PageSettings settings = DefaultPageSettings();
    BatchOptions options;
    options.jobs = int(state.range(0));
    qint64 pages = 0;
    for (auto _ : state) {
        // Each iteration gets its own empty folder, so no pages from an earlier one are present;
        // the timer is paused while it is set up.
        state.PauseTiming();
        QTemporaryDir work;
        WorkFolder folder(work.path(), 0);
        state.ResumeTiming();
        const IntakeReport report = TakeInBatch(paths, settings, folder, options);
        // Counts the pages the report lists as written, not the number expected, so pages that
        // were not written lower the rate instead of inflating it.
        for (const IntakeEntry& entry : report.entries)
            pages += entry.pagesWritten.size();
    }
    Report(state, pages);
}

void BM_PdfThroughBatch(benchmark::State& state)
{
    Batch(state, {Files().pdf});
}
// Each Arg becomes range(0), which Batch passes on as the number of jobs; the single document is
// the same in all four runs.
BENCHMARK(BM_PdfThroughBatch)
    ->ArgName("jobs")
    ->Arg(1)
    ->Arg(4)
    ->Arg(8)
    ->Arg(15)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_EightPdfsThroughBatch(benchmark::State& state)
{
    // Eight documents of 100 pages each add 800 pages per iteration when all are written, against
    // 100 for the single PDF, so the rates stay comparable.
    Batch(state, Files().pdfCopies);
}
BENCHMARK(BM_EightPdfsThroughBatch)
    ->ArgName("jobs")
    ->Arg(1)
    ->Arg(2)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ArchiveThroughBatch(benchmark::State& state)
{
    Batch(state, {Files().archive});
}
BENCHMARK(BM_ArchiveThroughBatch)
    ->ArgName("jobs")
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
