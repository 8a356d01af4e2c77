// SPDX-License-Identifier: GPL-3.0-or-later
#include "processing/PageShaping.h"
#include "processing/ContentCrop.h"
#include "processing/SpreadSplit.h"
#include "processing/StripCuts.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QRect& rect, std::ostream* out)
{
    *out << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
}
QT_END_NAMESPACE

namespace {

const QSize kPage(600, 700);

Raster RasterOf(const QImage& image)
{
    Raster raster;
    raster.Image() = image.convertToFormat(QImage::Format_RGB32);
    return raster;
}

// A small, repeatable noise: JPEG-like wobble of a few greys.
int Wobble(int x, int y, int amplitude)
{
    const unsigned h = unsigned(x) * 73856093u ^ unsigned(y) * 19349663u;
    return int((h >> 7) % unsigned(2 * amplitude + 1)) - amplitude;
}

void SetGrey(QImage& image, int x, int y, int grey)
{
    grey = std::clamp(grey, 0, 255);
    image.setPixel(x, y, qRgb(grey, grey, grey));
}

// Scan-like paper: 250 give or take 4, never exactly one value.
QImage ScanPaper(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            SetGrey(image, x, y, 250 + Wobble(x, y, 4));
    return image;
}

// Lines of "text" in rect: dark strokes with paper between them.
void DrawText(QImage& image, const QRect& rect)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if ((y - rect.top()) % 12 < 7 && ((x * 5 + y) % 9) < 5)
                SetGrey(image, x, y, 30 + Wobble(x, y, 10));
}

qint64 DarkPixels(const QImage& image, const QRect& within)
{
    qint64 count = 0;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            count += qGray(image.pixel(x, y)) < 128;
    return count;
}

// A double page: red marks on the left page, blue on the right, a white gutter at [gutterFrom,
// gutterTo), textured pages elsewhere.
QImage Spread(int width, int height, int gutterFrom, int gutterTo)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int shade = 40 + (x * 13 + y * 7) % 200;
            if (x >= gutterFrom && x < gutterTo)
                image.setPixel(x, y, qRgb(252, 252, 252));
            else if (x < gutterFrom)
                image.setPixel(x, y, qRgb(shade, shade / 2, shade / 2));
            else
                image.setPixel(x, y, qRgb(shade / 2, shade / 2, shade));
        }
    }
    return image;
}

bool IsRedPage(const Raster& page)
{
    return qRed(page.Image().pixel(0, 0)) > qBlue(page.Image().pixel(0, 0));
}

TEST(ShapePictures, TheDefaultsGiveTheSourceItself)
{
    const Raster source = RasterOf(Spread(400, 200, 180, 200));
    const std::vector<Raster> pictures = ShapePictures(source, ProcessingOptions{}, kPage);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].Image().constBits(), source.Image().constBits());
}

struct SpreadCase {
    ReadingOrder order;
    SpreadHandling spreads;
    std::vector<int> widths; // of the pictures, in order
    std::vector<bool> red;   // first pixel from the left page
};

class SpreadWithGutter : public ::testing::TestWithParam<SpreadCase> {};

TEST_P(SpreadWithGutter, IsCutAtItsGutterInReadingOrder)
{
    const SpreadCase& c = GetParam();
    // The gutter lies off the middle (200): at 170 .. 189, so the cut is at 180.
    const Raster source = RasterOf(Spread(400, 200, 170, 190));
    ProcessingOptions options;
    options.order = c.order;
    options.spreads = c.spreads;
    const std::vector<Raster> pictures = ShapePictures(source, options, kPage);
    ASSERT_EQ(pictures.size(), c.widths.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        EXPECT_EQ(pictures[i].Width(), c.widths[i]) << i;
        EXPECT_EQ(pictures[i].Height(), 200) << i;
        if (pictures[i].Width() < 400) {
            EXPECT_EQ(IsRedPage(pictures[i]), c.red[i]) << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SpreadWithGutter,
    ::testing::Values(
        SpreadCase{ReadingOrder::LeftToRight, SpreadHandling::Split, {180, 220}, {true, false}},
        SpreadCase{ReadingOrder::RightToLeft, SpreadHandling::Split, {220, 180}, {false, true}},
        SpreadCase{ReadingOrder::RightToLeft, SpreadHandling::Both, {400, 220, 180}, {false, false, true}},
        SpreadCase{ReadingOrder::LeftToRight, SpreadHandling::Turn, {400}, {false}}));

TEST(SpreadSplit, WithoutAGutterTheCutIsAtTheMiddle)
{
    const Raster source = RasterOf(Spread(401, 150, 0, 0));
    EXPECT_EQ(SpreadCutColumn(GreyMap(source)), 200);
}

TEST(SpreadSplit, APortraitPictureIsNoSpread)
{
    ProcessingOptions options;
    options.spreads = SpreadHandling::Split;
    EXPECT_EQ(ShapePictures(RasterOf(Spread(200, 200, 90, 110)), options, kPage).size(), 1u);
}

class NoisyScan : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_scan = ScanPaper(300, 400);
        DrawText(m_scan, kText);
        // Specks in the margins, lighter than text, as a scanner leaves them.
        for (int i = 0; i < 6; ++i)
            SetGrey(m_scan, 10 + i * 47, 15 + i * 61, 170);
    }
    static constexpr QRect kText{60, 80, 180, 240};
    QImage m_scan;
};

TEST_F(NoisyScan, IsCroppedToItsContentWithNothingLost)
{
    QRect content;
    for (int y = 0; y < m_scan.height(); ++y)
        for (int x = 0; x < m_scan.width(); ++x)
            if (qGray(m_scan.pixel(x, y)) < 128)
                content |= QRect(x, y, 1, 1);
    ASSERT_TRUE(kText.contains(content));
    // 2 % of 300 x 400: 6 and 8 pixels each side.
    const QRect bordered = content.adjusted(-6, -8, 6, 8);
    for (int strength = kCropStrengthMin; strength <= kCropStrengthMax; ++strength) {
        const QRect kept = CropRect(GreyMap(RasterOf(m_scan)), CropMode::Margins, strength);
        EXPECT_TRUE(kept.contains(bordered)) << strength << " " << ::testing::PrintToString(kept);
        EXPECT_TRUE(bordered.adjusted(-2, -2, 2, 2).contains(kept))
            << strength << " " << ::testing::PrintToString(kept);
        EXPECT_EQ(DarkPixels(m_scan, kept), DarkPixels(m_scan, m_scan.rect())) << strength;
    }
}

TEST_F(NoisyScan, ThePageNumberIsLeftOutOnlyWhenAskedTo)
{
    const QRect number(145, 375, 10, 9); // near the bottom edge, well below the text
    for (int y = number.top(); y <= number.bottom(); ++y)
        for (int x = number.left(); x <= number.right(); ++x)
            SetGrey(m_scan, x, y, 20);
    const GreyMap greys(RasterOf(m_scan));
    EXPECT_TRUE(CropRect(greys, CropMode::Margins, 1).contains(number));
    const QRect kept = CropRect(greys, CropMode::Numbers, 1);
    EXPECT_FALSE(kept.intersects(number));
    EXPECT_TRUE(kept.contains(kText));
}

TEST(ContentCrop, ACropThatWouldLoseDarkPixelsIsNotMade)
{
    // Every row around a small block of text holds one dark pixel: each row is still margin (one
    // pixel may stray), but together they are several per cent of the page's dark pixels.
    QImage scan = ScanPaper(300, 400);
    const QRect text(100, 150, 100, 100);
    DrawText(scan, text);
    for (int y = 0; y < 400; ++y)
        if (y < text.top() || y > text.bottom())
            SetGrey(scan, (y * 37) % 300, y, 0);
    EXPECT_EQ(CropRect(GreyMap(RasterOf(scan)), CropMode::Margins, 1), scan.rect());
    // Without them it is cropped.
    QImage clean = ScanPaper(300, 400);
    DrawText(clean, text);
    EXPECT_NE(CropRect(GreyMap(RasterOf(clean)), CropMode::Margins, 1), clean.rect());
}

TEST(ContentCrop, ABlankPageAndCropOffKeepTheWholePicture)
{
    const QImage blank = ScanPaper(120, 140);
    EXPECT_EQ(CropRect(GreyMap(RasterOf(blank)), CropMode::Margins, 3), blank.rect());
    QImage text = ScanPaper(120, 140);
    DrawText(text, QRect(30, 30, 40, 40));
    EXPECT_EQ(CropRect(GreyMap(RasterOf(text)), CropMode::Off, 3), text.rect());
    EXPECT_NE(CropRect(GreyMap(RasterOf(text)), CropMode::Margins, 0), text.rect());
}

// A strip 300 wide (a page is 350 of its rows): textured panels, white gaps of 20 rows.
QImage Strip(int height, const std::vector<int>& gapStarts)
{
    QImage image(300, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 300; ++x)
            SetGrey(image, x, y, (x * 37 + y * 11) % 200);
    for (const int gap : gapStarts)
        for (int y = gap; y < gap + 20; ++y)
            for (int x = 0; x < 300; ++x)
                SetGrey(image, x, y, 255 + Wobble(x, y, 2) - 2);
    return image;
}

TEST(StripCuts, AStripIsCutAtItsPanelGapsAndOverlapsWhereThereIsNone)
{
    const QImage strip = Strip(2000, {300, 600, 900, 1200, 1500});
    const std::vector<StripPiece> pieces = StripPieces(GreyMap(RasterOf(strip)), kPage);
    std::vector<std::pair<int, int>> got;
    got.reserve(pieces.size());
    for (const StripPiece& piece : pieces)
        got.emplace_back(piece.top, piece.rows);
    // Cut in the middle of each gap; the last gap is more than a page before the end, so the
    // next cut goes through a panel at a page's length, and the last piece starts 10 rows above.
    const std::vector<std::pair<int, int>> expected{{0, 310},    {310, 300},  {610, 300}, {910, 300},
                                                    {1210, 300}, {1510, 350}, {1850, 150}};
    EXPECT_EQ(got, expected);
}

TEST(StripCuts, OnlyAPictureTallerThanTwoAndAHalfPagesIsAStrip)
{
    EXPECT_FALSE(IsStrip(300, 875, kPage));
    EXPECT_TRUE(IsStrip(300, 876, kPage));
    ProcessingOptions options;
    options.strips = true;
    EXPECT_EQ(ShapePictures(RasterOf(Strip(800, {300})), options, kPage).size(), 1u);
    const std::vector<Raster> pieces = ShapePictures(RasterOf(Strip(2000, {300, 600})), options, kPage);
    ASSERT_GE(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].Height(), 310);
    EXPECT_EQ(pieces[0].Width(), 300);
}

} // namespace
