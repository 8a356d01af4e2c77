// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <vector>

#include "convert/DevicePageWriter.h"
#include "convert/PagePreview.h"
#include "intake/BatchIntake.h"
#include "intake/PreviewPicture.h"
#include "testsupport/DocumentFixtures.h"
#include "testsupport/TestFiles.h"

namespace {

// Wider than tall and red on blue, so that a turn or swapped channels would show.
QImage Marked(int width, int height, QRgb mark)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(qRgb(0, 0, 255));
    // The mark sits at x = 1, so the width must be at least 2.
    picture.setPixel(1, 0, mark);
    return picture;
}

TEST(PreviewPicture, APictureFileAsLoaded)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("p.png"));
    ASSERT_TRUE(WriteFile(path, PngBytes(Marked(7, 3, qRgb(255, 0, 0)))));
    const PreviewPicture loaded = LoadPreviewPicture(path, {});
    ASSERT_FALSE(loaded.picture.IsNull()) << loaded.error.toStdString();
    EXPECT_TRUE(loaded.error.isEmpty());
    EXPECT_EQ(loaded.picture.Image().size(), QSize(7, 3));
    // A loader that swapped red and blue would give blue here, and a mirrored or turned picture
    // would have its mark elsewhere.
    EXPECT_EQ(loaded.picture.Image().pixel(1, 0), qRgb(255, 0, 0));
    EXPECT_FALSE(loaded.drawnForOptions);
}

TEST(PreviewPicture, ADocumentsLastPage)
{
    // The archive holds its pages out of order, told apart by width: p1 is 3, p2 is 5 and p10 is
    // 9. Natural order ends with p10; sorting by character would end with p2 and give a width of
    // 5.
    QTemporaryDir folder;
    const QString archive = folder.filePath(QStringLiteral("book.cbz"));
    ASSERT_TRUE(WriteArchive(archive, "zip",
                             {{QStringLiteral("p2.png"), PngBytes(Marked(5, 4, qRgb(0, 255, 0)))},
                              {QStringLiteral("p10.png"), PngBytes(Marked(9, 4, qRgb(255, 0, 0)))},
                              {QStringLiteral("p1.png"), PngBytes(Marked(3, 4, qRgb(0, 0, 0)))}}));
    const PreviewPicture loaded = LoadPreviewPicture(archive, {});
    ASSERT_FALSE(loaded.picture.IsNull()) << loaded.error.toStdString();
    EXPECT_EQ(loaded.picture.Image().size(), QSize(9, 4)) << "p10 comes last in natural order";
    EXPECT_FALSE(loaded.drawnForOptions) << "an archive's picture serves every option";

    const QString pdf = folder.filePath(QStringLiteral("doc.pdf"));
    // The colour is captured by value because the painting function runs after this lambda has
    // returned. The 400 by 400 square covers both page sizes used below.
    const auto fill = [](QColor colour) {
        return [colour](QPainter& p) { p.fillRect(0, 0, 400, 400, colour); };
    };
    ASSERT_TRUE(WritePdf(pdf, {{QSizeF(200, 300), fill(Qt::white)}, {QSizeF(300, 200), fill(Qt::black)}}));
    const PreviewPicture page = LoadPreviewPicture(pdf, {});
    ASSERT_FALSE(page.picture.IsNull()) << page.error.toStdString();
    EXPECT_GT(page.picture.Width(), page.picture.Height()) << "the second, landscape page";
    // The first page is white and the second black, so a grey of 0 at the centre confirms the page
    // by content as well as by shape.
    EXPECT_EQ(qGray(page.picture.Image().pixel(page.picture.Width() / 2, page.picture.Height() / 2)), 0);
}

// A landscape double page of thin lines from edge to edge, a block on its left half only: a page
// drawn at another size shows in every byte, and the halves differ.
void ThinLines(QPainter& painter)
{
    // The lines are 1.3 wide and 3 apart, so their edges do not keep to whole pixels and a change
    // of scale alters their shades.
    for (int x = 0; x < 842; x += 3)
        painter.fillRect(QRectF(x, 0, 1.3, 595), QColor(x % 200, x % 200, x % 200));
    // Spans x 100 to 300, short of the middle at 421, so mixing up the two halves would show.
    painter.fillRect(QRectF(100, 100, 200, 60), Qt::black);
}

class PreviewOfAPdfSpread : public ::testing::TestWithParam<SpreadHandling> {};

// A PDF's double page split by the options is drawn for its halves by the intake; the preview
// must draw it so too, or its halves come out softer than the pages written.
TEST_P(PreviewOfAPdfSpread, ShowsThePagesTheIntakeWrites)
{
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("spread.pdf"));
    ASSERT_TRUE(WritePdf(pdf, {{QSizeF(842, 595), ThinLines}}));
    // The same options go to the intake and to the preview; the two results can be compared only
    // for that reason.
    ProcessingOptions options;
    options.spreads = GetParam();
    const PageSettings settings = DefaultPageSettings();

    WorkFolder work(folder.filePath(QStringLiteral("work")));
    ASSERT_TRUE(work.EnsureExists());
    BatchOptions batch;
    batch.processing = options;
    const IntakeReport report = TakeInBatch({pdf}, settings, work, batch);
    ASSERT_EQ(report.entries.size(), 1);
    std::vector<QByteArray> written;
    for (const QString& page : report.entries.at(0).pagesWritten)
        written.push_back(ReadFile(page));
    // Turning keeps the spread as one page, splitting gives its two halves, and Both gives three
    // pages. Fixing the count first keeps two empty lists from passing as equal below.
    ASSERT_EQ(written.size(), GetParam() == SpreadHandling::Turn    ? 1u
                              : GetParam() == SpreadHandling::Split ? 2u
                                                                    : 3u);

    const PreviewPicture loaded = LoadPreviewPicture(pdf, options);
    ASSERT_FALSE(loaded.picture.IsNull()) << loaded.error.toStdString();
    // Says that the picture was drawn for these options, unlike the archive's picture above, which
    // serves any.
    EXPECT_TRUE(loaded.drawnForOptions);
    PagePreview preview;
    preview.SetSource(loaded.picture);
    std::vector<QByteArray> shown;
    // The previewed images are encoded to the bytes of a page file, so the comparison covers each
    // byte and also the order of the pages.
    for (const QImage& page : preview.Pages(settings.Dither, options))
        shown.push_back(EncodeDevicePage(page));
    EXPECT_EQ(shown, written);
}

// The names become test names, so NameOf must give distinct ones of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Spreads, PreviewOfAPdfSpread,
                         ::testing::Values(SpreadHandling::Turn, SpreadHandling::Split, SpreadHandling::Both),
                         [](const auto& info) { return NameOf(info.param).toStdString(); });

// Each refusal names the file; none of them is a picture.
TEST(PreviewPicture, WhatGivesNoPictureSaysWhy)
{
    QTemporaryDir folder;
    const QString broken = folder.filePath(QStringLiteral("broken.jpg"));
    const QString text = folder.filePath(QStringLiteral("notes.TXT"));
    const QString book = folder.filePath(QStringLiteral("novel.epub"));
    const QString bare = folder.filePath(QStringLiteral("noextension"));
    const QString pipe = folder.filePath(QStringLiteral("pipe.png"));
    ASSERT_TRUE(WriteFile(broken, "not a picture at all"));
    ASSERT_TRUE(WriteFile(text, "text"));
    ASSERT_TRUE(WriteFile(book, "PK"));
    // A real PNG, so the refusal cannot come from its bytes.
    ASSERT_TRUE(WriteFile(bare, PngBytes(Marked(3, 3, qRgb(1, 2, 3)))));
    // Opening a named pipe for reading normally blocks until something opens it for writing, which
    // never happens here. A loader that just opened the path would hang the test instead of
    // failing it.
    ASSERT_EQ(mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    // The last two paths are never created: one would be a picture and the other a document, so
    // both ways of loading are tried on a missing file.
    for (const QString& path : {broken, text, book, bare, pipe, folder.filePath(QStringLiteral("gone.png")),
                                folder.filePath(QStringLiteral("gone.pdf"))}) {
        SCOPED_TRACE(path.toStdString());
        const PreviewPicture loaded = LoadPreviewPicture(path, {});
        EXPECT_TRUE(loaded.picture.IsNull());
        EXPECT_TRUE(loaded.error.contains(path)) << loaded.error.toStdString();
    }
}

} // namespace
