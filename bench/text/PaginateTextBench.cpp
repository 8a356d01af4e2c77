// SPDX-License-Identifier: GPL-3.0-or-later
// PaginateTextFile on a 1 MB Japanese text (also set vertically, read as Aozora Bunko markup) and
// a 1 MB ASCII text with the default settings: the whole road of a text on one thread, each page converted
// and written as a device page file. Also the parts of a page on their own: laying out and drawing, the
// intermediate PNG, and the conversion.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "convert/PageConverter.h"
#include "convert/PagePipeline.h"
#include "imaging/Raster.h"
#include "pagefolder/NextPageWriter.h"
#include "pagefolder/WorkFolder.h"
#include "settings/PageSettings.h"
#include "text/IntermediatePng.h"
#include "text/TextDecoding.h"
#include "text/TextLayout.h"
#include "text/TextPaginator.h"

namespace {

constexpr qsizetype kTextBytes = 1 << 20;

// Lines of 8 to 80 characters drawn from pool, with a tab now and then, until the UTF-8 form
// reaches kTextBytes. A fixed seed: the same text every run.
QByteArray GenerateText(const QString& pool, int shortest, int longest)
{
    QRandomGenerator random(20261222);
    QString text;
    QByteArray bytes;
    while (bytes.size() < kTextBytes) {
        QString line;
        const int length = random.bounded(shortest, longest + 1);
        for (int i = 0; i < length; ++i)
            line += random.bounded(40) == 0 ? QChar(u'\t') : pool.at(random.bounded(int(pool.size())));
        bytes += line.toUtf8() + '\n';
    }
    bytes.truncate(kTextBytes);
    // Cut at a character boundary so the text stays valid UTF-8.
    while (!bytes.isEmpty() && (static_cast<unsigned char>(bytes.back()) & 0xC0) == 0x80)
        bytes.chop(1);
    if (!bytes.isEmpty() && static_cast<unsigned char>(bytes.back()) >= 0xC0)
        bytes.chop(1);
    return bytes;
}

QString JapanesePool()
{
    return QString::fromUtf8(
        "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん"
        "アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲン"
        "日本語文章漢字東京大学電子手帳書類画面表示設定時間今年月曜火水木金土記事新聞会社社員仕事"
        "、。「」（）・ー　１２３４ＡＢＣ");
}

QString AsciiPool()
{
    return QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789      .,;:!?'\"()-");
}

class TextFixture {
public:
    explicit TextFixture(const QByteArray& text)
    {
        m_source = m_dir.filePath("source.txt");
        QFile file(m_source);
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
        m_work = m_dir.filePath("work");
        QDir().mkpath(m_work);
    }

    void ClearWork() const
    {
        QDir work(m_work);
        for (const QString& name : work.entryList(QDir::Files | QDir::Hidden))
            work.remove(name);
    }

    const QString& Source() const { return m_source; }
    const QString& Work() const { return m_work; }
    QString Path(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_source;
    QString m_work;
};

void RunPaginate(benchmark::State& state, const QByteArray& text, const TextOptions& options = {})
{
    const TextFixture fixture(text);
    const PageSettings settings = DefaultPageSettings();
    std::int64_t pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fixture.ClearWork();
        WorkFolder folder(fixture.Work());
        state.ResumeTiming();
        PaginateReport report;
        std::int64_t written = 0;
        const bool laidOut = PaginateTextFile(
            fixture.Source(), settings,
            [&](const Raster& page) {
                QByteArray bytes;
                if (!EncodeLoadedPicture(page, settings.Dither, bytes).Written() ||
                    !WriteNextPage(folder, bytes).Written())
                    return false;
                ++written;
                return true;
            },
            &report, {}, options);
        if (!laidOut || !report.error.isEmpty())
            state.SkipWithError("pagination failed");
        pages += written;
        state.counters["pages"] = double(written);
    }
    state.counters["pages/s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
    state.counters["ms/page"] =
        benchmark::Counter(double(pages), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PaginateJapanese(benchmark::State& state)
{
    RunPaginate(state, GenerateText(JapanesePool(), 8, 80));
}
BENCHMARK(BM_PaginateJapanese)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same novel in vertical columns with the line-breaking rules, as Aozora Bunko markup.
void BM_PaginateJapaneseVertical(benchmark::State& state)
{
    TextOptions options;
    options.vertical = true;
    options.aozora = AozoraMode::On;
    RunPaginate(state, GenerateText(JapanesePool() + QString::fromUtf8("《》ABCD12"), 8, 80), options);
}
BENCHMARK(BM_PaginateJapaneseVertical)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_PaginateAscii(benchmark::State& state)
{
    RunPaginate(state, GenerateText(AsciiPool(), 8, 120));
}
BENCHMARK(BM_PaginateAscii)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Layout and drawing only: the same pages drawn but not handed over.
class DrawOnlyTarget : public LayoutTarget {
public:
    explicit DrawOnlyTarget(TextPaginator& paginator) : m_paginator(paginator) {}
    int Measure(QStringView character) override { return m_paginator.Measure(character); }
    void DrawCharacter(std::int64_t x, std::int64_t y, QStringView character) override
    {
        m_paginator.DrawCharacter(x, y, character);
    }
    void NewTextPage() override
    {
        m_paginator.NewTextPage();
        ++pages;
    }
    void SaveTextPage() override { m_paginator.PageImage(); } // puts the batched glyphs down
    std::int64_t pages = 0;

private:
    TextPaginator& m_paginator;
};

void RunDrawOnly(benchmark::State& state, const QByteArray& text,
                 TextPaginator::Drawing drawing = TextPaginator::Drawing::GlyphRuns)
{
    const TextFixture fixture(text);
    const PageSettings settings = DefaultPageSettings();
    const QStringList lines = SplitTextLines(DecodeTextBytes(text).text);
    std::int64_t pages = 0;
    for (auto _ : state) {
        PaginateReport report;
        TextPaginator paginator(
            settings, [](const Raster&) { return true; }, report);
        paginator.SetDrawing(drawing);
        DrawOnlyTarget target(paginator);
        LayOutLines(lines, LayoutRules::FromSettings(settings), target);
        pages += target.pages;
    }
    state.counters["pages/s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
}

void BM_DrawOnlyJapanese(benchmark::State& state)
{
    RunDrawOnly(state, GenerateText(JapanesePool(), 8, 80));
}
BENCHMARK(BM_DrawOnlyJapanese)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_DrawOnlyAscii(benchmark::State& state)
{
    RunDrawOnly(state, GenerateText(AsciiPool(), 8, 120));
}
BENCHMARK(BM_DrawOnlyAscii)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// For comparison: one QPainter::drawText per character, as before the glyph cache.
void BM_DrawOnlyAsciiDrawText(benchmark::State& state)
{
    RunDrawOnly(state, GenerateText(AsciiPool(), 8, 120), TextPaginator::Drawing::DrawText);
}
BENCHMARK(BM_DrawOnlyAsciiDrawText)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// A full text page, as the paginator hands it over.
Raster TextPageRaster()
{
    Raster raster;
    raster.Create(600, 700, 24);
    raster.Image().fill(Qt::white);
    QPainter painter(&raster.Image());
    QFont font(QStringLiteral("IPAGothic"));
    font.setPixelSize(15);
    painter.setFont(font);
    for (int line = 0; line < 34; ++line)
        painter.drawText(4, 4 + 14 + 20 * line, QString::fromUtf8("日本語の文章を書いてみる。").repeated(3));
    return raster;
}

// The hand-over file as written: the grey PNG.
void BM_IntermediateGreyPng(benchmark::State& state)
{
    const TextFixture fixture("");
    const Raster raster = TextPageRaster();
    const QString path = fixture.Path("~txt.png");
    for (auto _ : state)
        SaveIntermediatePng(raster.Image(), path);
    state.counters["pages/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_IntermediateGreyPng)->Unit(benchmark::kMillisecond);

// The encoding alone, without the file.
void BM_EncodeNeutralPng(benchmark::State& state)
{
    const Raster raster = TextPageRaster();
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodeNeutralPng(raster.Image()));
}
BENCHMARK(BM_EncodeNeutralPng)->Unit(benchmark::kMicrosecond);

// For comparison: the same page as a 24-bit PNG through Raster::Save (fast PNG).
void BM_IntermediateRgbPng(benchmark::State& state)
{
    const TextFixture fixture("");
    const Raster raster = TextPageRaster();
    const QString path = fixture.Path("~txt.png");
    for (auto _ : state)
        raster.Save(path, nullptr, true);
    state.counters["pages/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_IntermediateRgbPng)->Unit(benchmark::kMillisecond);

void BM_ConvertTextPage(benchmark::State& state)
{
    const TextFixture fixture("");
    const QString png = fixture.Path("~txt.png");
    SaveIntermediatePng(TextPageRaster().Image(), png);
    const QString page = fixture.Path("00001.bmp");
    for (auto _ : state)
        ConvertToDevicePage(png, page, 0);
    state.counters["pages/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConvertTextPage)->Unit(benchmark::kMillisecond);

} // namespace
