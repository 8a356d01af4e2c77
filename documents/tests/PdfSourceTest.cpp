// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <thread>

#include "convert/PagePipeline.h"
#include "documents/MarginTrim.h"
#include "documents/PdfSource.h"
#include "testsupport/DocumentFixtures.h"
#include "testsupport/TestPictures.h"

namespace {

const QSizeF kA4(595.276, 841.89);

// Page n shows n black bars side by side across its middle.
PdfPage BarsPage(int bars)
{
    return {kA4, [bars](QPainter& painter) {
                for (int i = 0; i < bars; ++i)
                    painter.fillRect(QRectF(60 + i * 40, 300, 20, 200), Qt::black);
            }};
}

// Dark runs along the middle row: the number of bars a page shows.
int BarsOn(const QImage& image)
{
    int runs = 0;
    bool inside = false;
    const int y = image.height() / 2;
    for (int x = 0; x < image.width(); ++x) {
        const bool dark = IsDark(image, x, y);
        runs += dark && !inside;
        inside = dark;
    }
    return runs;
}

class PdfSourceTest : public testing::Test {
protected:
    QString Pdf(const QString& name, const QList<PdfPage>& pages)
    {
        QString path = m_folder.filePath(name);
        EXPECT_TRUE(WritePdf(path, pages));
        return path;
    }
    QString File(const QString& name, const QByteArray& bytes)
    {
        QString path = m_folder.filePath(name);
        EXPECT_TRUE(WriteFile(path, bytes));
        return path;
    }

    static DocumentOptions KeepMargins()
    {
        DocumentOptions options;
        options.trimMargins = false;
        return options;
    }

    QTemporaryDir m_folder;
};

TEST_F(PdfSourceTest, EveryPageInPageOrder)
{
    const QString path = Pdf("bars.pdf", {BarsPage(1), BarsPage(2), BarsPage(3), BarsPage(4)});
    for (const bool trim : {false, true}) {
        DocumentOptions options;
        options.trimMargins = trim;
        const DocumentOpening opening = PdfSource::Open(path, options);
        ASSERT_EQ(opening.error, DocumentFailure::None) << opening.message.toStdString();
        ASSERT_EQ(opening.source->PageCount(), 4);
        EXPECT_EQ(opening.documentPages, 4);
        for (int i = 0; i < 4; ++i) {
            const DocumentPage page = opening.source->LoadPage(i, {});
            ASSERT_FALSE(page.picture.IsNull()) << page.error.toStdString();
            EXPECT_EQ(BarsOn(page.picture.Image()), i + 1);
            EXPECT_EQ(opening.source->PageName(i), QStringLiteral("page %1").arg(i + 1));
        }
    }
}

TEST_F(PdfSourceTest, APageIsDrawnAtTheSizeItIsFittedTo)
{
    const DocumentOpening opening = PdfSource::Open(Pdf("a4.pdf", {BarsPage(1)}), KeepMargins());
    ASSERT_EQ(opening.error, DocumentFailure::None);
    const DocumentPage page = opening.source->LoadPage(0, {});
    EXPECT_EQ(page.picture.Image().size(), QSize(494, 700));
    EXPECT_EQ(page.picture.BitsPerPixel(), 24);
}

TEST_F(PdfSourceTest, ALandscapePageIsTurnedAnticlockwiseLikeAPicture)
{
    // A black square at the top-left corner of a landscape A4 page.
    const QString path = Pdf("landscape.pdf", {{QSizeF(kA4.height(), kA4.width()), [](QPainter& painter) {
                                                    painter.fillRect(QRectF(0, 0, 100, 100), Qt::black);
                                                }}});
    const DocumentOpening opening = PdfSource::Open(path, KeepMargins());
    ASSERT_EQ(opening.error, DocumentFailure::None);
    const DocumentPage page = opening.source->LoadPage(0, {});
    ASSERT_EQ(page.picture.Image().size(), QSize(700, 494));
    EXPECT_TRUE(IsDark(page.picture.Image(), 5, 5));

    QByteArray pageBytes;
    ASSERT_TRUE(EncodeLoadedPicture(page.picture, 0, pageBytes).Written());
    const std::vector<int> levels = PageLevels(pageBytes);
    ASSERT_FALSE(levels.empty());
    // The top-left corner ends at the bottom-left; the page is 494 wide, centred (x from 53).
    EXPECT_EQ(LevelAt(levels, 60, 690), 0);
    EXPECT_EQ(LevelAt(levels, 60, 10), 15);
    EXPECT_EQ(LevelAt(levels, 540, 690), 15);
    EXPECT_EQ(LevelAt(levels, 20, 690), 15);
}

// A double page that is to be split is drawn so that each half is at its own fitted size (a half
// of landscape A4, 421 x 595 points, fits the page at 495 x 700), trimmed or not; without the
// option, and for a portrait page with it, a page is drawn as it is fitted.
TEST_F(PdfSourceTest, ADoublePageToBeSplitIsDrawnForItsHalves)
{
    // Content on both halves, tall enough that a trimmed half is still portrait.
    const auto halves = [](QPainter& painter) {
        painter.fillRect(QRectF(100, 60, 200, 480), Qt::black);
        painter.fillRect(QRectF(540, 60, 200, 480), Qt::black);
    };
    const QString path = Pdf("spread.pdf", {{QSizeF(kA4.height(), kA4.width()), halves}, BarsPage(2)});
    for (const bool trim : {false, true}) {
        SCOPED_TRACE(trim ? "trimmed" : "whole");
        DocumentOptions options;
        options.trimMargins = trim;
        const DocumentOpening fitted = PdfSource::Open(path, options);
        options.spreadHalves = true;
        const DocumentOpening split = PdfSource::Open(path, options);
        ASSERT_EQ(split.error, DocumentFailure::None);
        const QImage spread = split.source->LoadPage(0, {}).picture.Image();
        const QImage whole = fitted.source->LoadPage(0, {}).picture.Image();
        if (trim) {
            // The trimmed box's halves fit the page's height; drawn as fitted, its width is the page's.
            EXPECT_EQ(spread.height(), 700);
            EXPECT_GT(spread.width(), 700);
            EXPECT_EQ(whole.width(), 700);
        } else {
            EXPECT_EQ(spread.size(), QSize(990, 700));
            EXPECT_EQ(whole.size(), QSize(700, 494));
        }
        EXPECT_EQ(split.source->LoadPage(1, {}).picture.Image().size(),
                  fitted.source->LoadPage(1, {}).picture.Image().size());
    }
}

TEST_F(PdfSourceTest, APageTurnedByItsRotateEntryIsTakenAsShown)
{
    // 400 x 200 turned a quarter clockwise shows 200 x 400, portrait: not turned again, and the
    // media box's lower-left corner is shown at the top-left.
    const DocumentOpening opening =
        PdfSource::Open(File("rotated.pdf", RotatedPdf(QSizeF(400, 200), 90)), KeepMargins());
    ASSERT_EQ(opening.error, DocumentFailure::None) << opening.message.toStdString();
    const QImage page = opening.source->LoadPage(0, {}).picture.Image();
    EXPECT_EQ(page.size(), QSize(350, 700));
    EXPECT_TRUE(IsDark(page, 5, 5));
    EXPECT_FALSE(IsDark(page, 5, 695));
    EXPECT_FALSE(IsDark(page, 345, 5));
}

TEST_F(PdfSourceTest, TrimmingKeepsEveryContentPixelAndDropsTheMargins)
{
    // Four small squares mark the corners of the content; a hairline runs along its left.
    const auto draw = [](QPainter& painter) {
        for (const QPointF corner :
             {QPointF(150, 200), QPointF(440, 200), QPointF(150, 590), QPointF(440, 590)})
            painter.fillRect(QRectF(corner, QSizeF(10, 10)), Qt::black);
        painter.setPen(QPen(Qt::gray, 0.25));
        painter.drawLine(QPointF(146, 210), QPointF(146, 580));
    };
    const QString path = Pdf("content.pdf", {{kA4, draw}});

    const DocumentOpening untrimmed = PdfSource::Open(path, KeepMargins());
    const DocumentOpening trimmed = PdfSource::Open(path, DocumentOptions());
    ASSERT_EQ(trimmed.error, DocumentFailure::None);
    const QImage whole = untrimmed.source->LoadPage(0, {}).picture.Image();
    const QImage cut = trimmed.source->LoadPage(0, {}).picture.Image();
    ASSERT_FALSE(cut.isNull());

    // Nothing of the content touches the edge of the trimmed page: nothing was cut off.
    const std::optional<QRect> content = UniformMarginContent(cut);
    ASSERT_TRUE(content);
    EXPECT_GT(content->left(), 0);
    EXPECT_GT(content->top(), 0);
    EXPECT_LT(content->right(), cut.width() - 1);
    EXPECT_LT(content->bottom(), cut.height() - 1);
    // The four corner marks are all there, and the content now fills most of the page.
    const QRect marks = DarkBounds(cut);
    for (const QPoint corner : {marks.topLeft(), marks.topRight(), marks.bottomLeft(), marks.bottomRight()})
        EXPECT_TRUE(IsDark(cut, corner.x(), corner.y()));
    EXPECT_GT(marks.height(), 0.9 * cut.height());
    EXPECT_LT(DarkBounds(whole).height(), 0.5 * whole.height());
    // The hairline left of the marks survived.
    EXPECT_LT(content->left(), marks.left());
}

// A scan whose paper is no one colour: its corners as the noise left them, or pure white (as a
// JPEG's white often decodes), which the exact test alone took for a uniform margin and then found
// the noise beside them to be content, trimming nothing.
class ScannedPdfTrim : public PdfSourceTest, public testing::WithParamInterface<bool> {};

TEST_P(ScannedPdfTrim, APageWhosePaperIsNoOneColourIsTrimmedToo)
{
    const bool whiteCorners = GetParam();
    // A scan over the whole page: paper of 247 .. 255, as a JPEG leaves it, and four marks.
    QImage scan(600, 840, QImage::Format_RGB32);
    for (int y = 0; y < scan.height(); ++y)
        for (int x = 0; x < scan.width(); ++x) {
            const int grey = 247 + int((unsigned(x) * 73856093u ^ unsigned(y) * 19349663u) % 9);
            scan.setPixel(x, y, qRgb(grey, grey, grey));
        }
    for (const QPoint corner : {QPoint(200, 250), QPoint(380, 250), QPoint(200, 560), QPoint(380, 560)})
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                scan.setPixel(corner.x() + x, corner.y() + y, qRgb(0, 0, 0));
    if (whiteCorners) {
        for (const QPoint corner : {QPoint(0, 0), QPoint(584, 0), QPoint(0, 824), QPoint(584, 824)})
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    scan.setPixel(corner.x() + x, corner.y() + y, qRgb(255, 255, 255));
    }
    const auto draw = [&scan](QPainter& painter) { painter.drawImage(QRectF(0, 0, 595, 842), scan); };
    const QString path = Pdf("scan.pdf", {{kA4, draw}});
    const QImage whole = PdfSource::Open(path, KeepMargins()).source->LoadPage(0, {}).picture.Image();
    const DocumentOpening trimmed = PdfSource::Open(path, DocumentOptions());
    ASSERT_EQ(trimmed.error, DocumentFailure::None);
    const QImage cut = trimmed.source->LoadPage(0, {}).picture.Image();
    ASSERT_FALSE(cut.isNull());
    // The case's own premise: the drawn corners share one colour exactly, or do not.
    EXPECT_EQ(whole.pixel(0, 0) == whole.pixel(whole.width() - 1, whole.height() - 1) &&
                  whole.pixel(whole.width() - 1, 0) == whole.pixel(0, whole.height() - 1) &&
                  whole.pixel(0, 0) == whole.pixel(0, whole.height() - 1),
              whiteCorners);
    EXPECT_LT(DarkBounds(whole).height(), 0.5 * whole.height());
    const QRect marks = DarkBounds(cut);
    EXPECT_GT(marks.height(), 0.8 * cut.height());
    // Nothing of the marks is cut: they stay clear of the edges.
    EXPECT_GT(marks.left(), 0);
    EXPECT_GT(marks.top(), 0);
    EXPECT_LT(marks.right(), cut.width() - 1);
    EXPECT_LT(marks.bottom(), cut.height() - 1);
}

INSTANTIATE_TEST_SUITE_P(Corners, ScannedPdfTrim, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "PureWhite" : "AsTheNoiseLeftThem";
                         });

TEST_F(PdfSourceTest, ABlankPageStaysABlankPage)
{
    const DocumentOpening opening = PdfSource::Open(Pdf("blank.pdf", {{kA4, nullptr}}), DocumentOptions());
    ASSERT_EQ(opening.error, DocumentFailure::None) << opening.message.toStdString();
    ASSERT_EQ(opening.source->PageCount(), 1);
    const QImage page = opening.source->LoadPage(0, {}).picture.Image();
    EXPECT_EQ(page.size(), QSize(494, 700));
    EXPECT_FALSE(UniformMarginContent(page));
    EXPECT_EQ(page.pixel(0, 0), qRgb(255, 255, 255));
}

TEST_F(PdfSourceTest, APortraitPageStaysPortraitWhenItsContentIsWide)
{
    const QString path =
        Pdf("wide.pdf",
            {{kA4, [](QPainter& painter) { painter.fillRect(QRectF(100, 400, 400, 40), Qt::black); }}});
    const DocumentOpening opening = PdfSource::Open(path, DocumentOptions());
    const QImage page = opening.source->LoadPage(0, {}).picture.Image();
    EXPECT_LE(page.width(), page.height());
}

TEST_F(PdfSourceTest, APageRangeTakesThosePagesInOrder)
{
    const QString path = Pdf("five.pdf", {BarsPage(1), BarsPage(2), BarsPage(3), BarsPage(4), BarsPage(5)});
    DocumentOptions options;
    options.pages = *PageRanges::Parse("5,2-3");
    const DocumentOpening opening = PdfSource::Open(path, options);
    ASSERT_EQ(opening.error, DocumentFailure::None);
    ASSERT_EQ(opening.source->PageCount(), 3);
    const int expected[] = {2, 3, 5};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(BarsOn(opening.source->LoadPage(i, {}).picture.Image()), expected[i]);
        EXPECT_EQ(opening.source->PageName(i), QStringLiteral("page %1").arg(expected[i]));
    }
}

TEST_F(PdfSourceTest, ARangeBeyondTheLastPageNamesThePageCount)
{
    const QString path = Pdf("three.pdf", {BarsPage(1), BarsPage(2), BarsPage(3)});
    DocumentOptions options;
    options.pages = *PageRanges::Parse("2-4");
    const DocumentOpening opening = PdfSource::Open(path, options);
    EXPECT_EQ(opening.error, DocumentFailure::PagesOutside);
    EXPECT_FALSE(opening.source);
    EXPECT_EQ(opening.documentPages, 3);
    EXPECT_TRUE(opening.message.contains("3 pages")) << opening.message.toStdString();
}

TEST_F(PdfSourceTest, APasswordProtectedPdfIsRefusedSayingSo)
{
    const DocumentOpening opening = PdfSource::Open(File("locked.pdf", LockedPdf()), DocumentOptions());
    EXPECT_EQ(opening.error, DocumentFailure::Protected);
    EXPECT_FALSE(opening.source);
    EXPECT_TRUE(opening.message.contains("password")) << opening.message.toStdString();
}

TEST_F(PdfSourceTest, DamagedPdfsAreRefused)
{
    const QByteArray good = ReadFile(Pdf("good.pdf", {BarsPage(1), BarsPage(2)}));
    const QList<QByteArray> damaged = {good.left(good.size() / 2), QByteArray(),
                                       QByteArray("%PDF-1.4\n") + QByteArray(4000, '\x7f'),
                                       QByteArray("not a pdf at all")};
    for (qsizetype i = 0; i < damaged.size(); ++i) {
        const DocumentOpening opening =
            PdfSource::Open(File(QStringLiteral("damaged%1.pdf").arg(i), damaged[i]), DocumentOptions());
        EXPECT_EQ(opening.error, DocumentFailure::Damaged) << i;
        EXPECT_FALSE(opening.source);
        EXPECT_FALSE(opening.message.isEmpty());
    }
}

TEST_F(PdfSourceTest, AMissingFileOrAFolderCannotBeOpened)
{
    EXPECT_EQ(PdfSource::Open(m_folder.filePath("none.pdf"), DocumentOptions()).error,
              DocumentFailure::CannotOpen);
    EXPECT_EQ(PdfSource::Open(m_folder.path(), DocumentOptions()).error, DocumentFailure::CannotOpen);
}

TEST_F(PdfSourceTest, PagesDrawnInParallelAreThePagesDrawnOneByOne)
{
    QList<PdfPage> pages;
    for (int i = 1; i <= 8; ++i)
        pages.append(BarsPage(i));
    const DocumentOpening opening = PdfSource::Open(Pdf("eight.pdf", pages), DocumentOptions());
    ASSERT_EQ(opening.error, DocumentFailure::None);
    QList<QImage> serial;
    for (int i = 0; i < 8; ++i)
        serial.append(opening.source->LoadPage(i, {}).picture.Image());

    std::vector<QList<QImage>> drawn(4);
    std::vector<std::thread> threads;
    threads.reserve(4);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 8; ++i)
                drawn[size_t(t)].append(opening.source->LoadPage((i + t) % 8, {}).picture.Image());
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < 4; ++t) {
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(drawn[size_t(t)][i], serial[(i + t) % 8]) << t << " " << i;
    }
}

TEST_F(PdfSourceTest, ACancelledPageIsNotDrawn)
{
    const DocumentOpening opening = PdfSource::Open(Pdf("one.pdf", {BarsPage(1)}), DocumentOptions());
    const DocumentPage page = opening.source->LoadPage(0, [] { return true; });
    EXPECT_EQ(page.failure, DocumentFailure::Stopped);
    EXPECT_TRUE(page.picture.IsNull());
}

} // namespace
