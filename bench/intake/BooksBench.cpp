// SPDX-License-Identifier: GPL-3.0-or-later
// Books taken in by TakeInBatch on one job and on every core: a 1 MB Japanese novel set
// vertically, an EPUB of about 300 pages, and a two-column paper of 50 A4 pages reflowed. Pages a second as a
// counter; for peak memory run one case alone under /usr/bin/time -v (--benchmark_filter).

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "bench/intake/TimedBatch.h"
#include "intake/BatchIntake.h"
#include "settings/PageSettings.h"
#include "testsupport/DocumentFixtures.h"
#include "testsupport/TextPdfFixture.h"

namespace {

constexpr qsizetype kNovelBytes = 1 << 20;
constexpr int kChapters = 30;
constexpr int kParagraphsPerChapter = 110;
constexpr int kPaperPages = 50;

// A novel's worth of Japanese: paragraphs of 40 to 200 characters from a pool of kana, kanji and
// punctuation, to 1 MB of UTF-8. A fixed seed: the same text every run.
QByteArray Novel()
{
    const QString pool = QString::fromUtf8(
        "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん"
        "アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲン"
        "日本語文章漢字東京大学電子手帳書類画面表示設定時間今年月曜火水木金土記事新聞会社社員仕事"
        "、。「」（）ー１２ABC");
    QRandomGenerator random(20261225);
    QByteArray bytes;
    while (bytes.size() < kNovelBytes) {
        QString line = QStringLiteral("　");
        const int length = random.bounded(40, 201);
        for (int i = 0; i < length; ++i)
            line += pool.at(random.bounded(int(pool.size())));
        bytes += line.toUtf8() + '\n';
    }
    return bytes;
}

// An EPUB of kChapters chapters of English paragraphs, about ten pages each with the default
// settings.
QList<ArchiveFile> Book()
{
    const QStringList words = {"the", "device", "reads", "a",    "novel",  "page",  "by",   "page", "while",
                               "its", "reader", "turns", "them", "slowly", "under", "grey", "light"};
    QRandomGenerator random(20261225);
    QByteArray manifest;
    QByteArray spine;
    QList<ArchiveFile> files = {{"mimetype", "application/epub+zip"},
                                {"META-INF/container.xml",
                                 "<container xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
                                 "<rootfiles><rootfile full-path=\"book.opf\"/></rootfiles></container>"}};
    for (int c = 1; c <= kChapters; ++c) {
        QByteArray chapter = "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><body>";
        chapter += "<h1>Chapter " + QByteArray::number(c) + "</h1>";
        for (int p = 0; p < kParagraphsPerChapter; ++p) {
            chapter += "<p>";
            const int length = random.bounded(10, 60);
            for (int w = 0; w < length; ++w)
                chapter += words.at(random.bounded(int(words.size()))).toUtf8() + ' ';
            chapter += "</p>";
        }
        chapter += "</body></html>";
        const QByteArray name = "c" + QByteArray::number(c);
        manifest +=
            "<item id=\"" + name + "\" href=\"" + name + ".xhtml\" media-type=\"application/xhtml+xml\"/>";
        spine += "<itemref idref=\"" + name + "\"/>";
        files.append({QString::fromLatin1(name + ".xhtml"), chapter});
    }
    files.append({"book.opf", "<package xmlns=\"http://www.idpf.org/2007/opf\"><manifest>" + manifest +
                                  "</manifest><spine>" + spine + "</spine></package>"});
    return files;
}

// A paper of two columns, with a running header, about kPaperPages pages of A4.
QList<PdfPage> Paper()
{
    TextPdfLayout layout;
    layout.page = QSizeF(595.276, 841.89);
    layout.header = QStringLiteral("Proceedings of the Benchmark, page %1");
    layout.title = QStringLiteral("On Reading Papers on a Small Screen");
    QRandomGenerator random(20261225);
    const QStringList words = {"reading", "order",     "of",    "columns", "is",      "found",
                               "from",    "the",       "empty", "strips",  "between", "them",
                               "and",     "com~puted", "anew",  "for",     "each",    "page"};
    while (layout.paragraphs.size() < qsizetype(kPaperPages) * 12) {
        QStringList paragraph;
        const int length = random.bounded(30, 90);
        for (int w = 0; w < length; ++w)
            paragraph.append(words.at(random.bounded(int(words.size()))));
        layout.paragraphs.append(paragraph.join(u' '));
    }
    return TextPdfPages(layout);
}

struct Books {
    QTemporaryDir folder;
    QString novel;
    QString epub;
    QString paper;
};

const Books& Inputs()
{
    static Books* books = [] {
        auto* made = new Books;
        made->novel = made->folder.filePath(QStringLiteral("novel.txt"));
        QFile file(made->novel);
        if (file.open(QIODevice::WriteOnly))
            file.write(Novel());
        made->epub = made->folder.filePath(QStringLiteral("book.epub"));
        WriteArchive(made->epub, "zip", Book());
        made->paper = made->folder.filePath(QStringLiteral("paper.pdf"));
        WritePdf(made->paper, Paper());
        return made;
    }();
    return *books;
}

void TakeIn(benchmark::State& state, const QString& path, const ProcessingOptions& processing)
{
    const int jobs = int(state.range(0));
    BatchOptions options;
    options.jobs = jobs;
    options.processing = processing;
    TimeBatchIntake(state, {path}, DefaultPageSettings(), options, [&state](const IntakeReport& report) {
        state.counters["pages"] = double(report.listing.pageCounter);
    });
    state.SetLabel(jobs == 0 ? "every core" : std::to_string(jobs) + " job(s)");
}

// range(0): jobs (0: one per core).
void BM_NovelVertical(benchmark::State& state)
{
    ProcessingOptions processing;
    processing.text.vertical = true;
    TakeIn(state, Inputs().novel, processing);
}
BENCHMARK(BM_NovelVertical)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_Epub(benchmark::State& state)
{
    TakeIn(state, Inputs().epub, {});
}
BENCHMARK(BM_Epub)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A PDF's text reflowed into text pages; "pages" counts the pages written.
void BM_ReflowedPaper(benchmark::State& state)
{
    ProcessingOptions processing;
    processing.reflow = true;
    TakeIn(state, Inputs().paper, processing);
}
BENCHMARK(BM_ReflowedPaper)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
