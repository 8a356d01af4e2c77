// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QImage>

#include "documents/MarginTrim.h"

namespace {

// Checks the two steps of trimming on small images built in memory: UniformMarginContent finds the
// rectangle of pixels unlike the margin, and TrimmedBox turns it into a box in page units. Each
// page starts as one flat colour, and a test paints just the pixels it is about. No rectangle
// means a blank page or corners that disagree, and TrimmedBox then keeps the whole page.
QImage Page(int width, int height, QRgb margin = 0xFFFFFFFF)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(margin);
    return image;
}

TEST(MarginTrim, ContentIsEveryPixelOfAnotherColour)
{
    QImage page = Page(40, 50);
    page.setPixel(3, 5, qRgb(254, 255, 255)); // a faint antialiased edge counts
    page.setPixel(30, 44, qRgb(0, 0, 0));
    EXPECT_EQ(UniformMarginContent(page), QRect(QPoint(3, 5), QPoint(30, 44)));
}

TEST(MarginTrim, AColouredMarginIsTrimmedToo)
{
    QImage page = Page(20, 20, qRgb(200, 220, 240));
    page.setPixel(10, 11, qRgb(255, 255, 255));
    EXPECT_EQ(UniformMarginContent(page), QRect(10, 11, 1, 1));
}

TEST(MarginTrim, ABlankPageHasNoContentToTrimTo)
{
    EXPECT_FALSE(UniformMarginContent(Page(30, 40)));
}

TEST(MarginTrim, CornersOfDifferentColoursMeanNoUniformMargin)
{
    QImage page = Page(30, 40);
    // On a 30 x 40 page this is the bottom-right corner, so one corner is black and three are
    // white.
    page.setPixel(29, 39, qRgb(0, 0, 0));
    page.setPixel(15, 15, qRgb(0, 0, 0));
    EXPECT_FALSE(UniformMarginContent(page));
}

TEST(MarginTrim, TheUnusedByteOfAPixelIsNoContent)
{
    QImage page = Page(10, 10);
    // Only the top byte changes, from FF to 00; the colour is still white, though a plain 32-bit
    // comparison would see a difference.
    reinterpret_cast<QRgb*>(page.scanLine(4))[4] = 0x00FFFFFF;
    EXPECT_FALSE(UniformMarginContent(page));
}

TEST(MarginTrim, TheBoxHoldsEveryContentPixelWithABorder)
{
    // A 200 x 300 page drawn at 2 pixels a unit; content pixels 100..139 x 200..279.
    const QRect content(QPoint(100, 200), QPoint(139, 279));
    const QRectF box = TrimmedBox(QSizeF(200, 300), 2.0, 2.0, content);
    // Pixels divided by the scale of 2: left 100 gives 50, top 200 gives 100, and 40 x 80 pixels
    // give 20 x 40 units.
    const QRectF contentUnits(50, 100, 20, 40);
    EXPECT_TRUE(box.contains(contentUnits));
    EXPECT_LT(box.left(), contentUnits.left());
    EXPECT_GT(box.bottom(), contentUnits.bottom());
    EXPECT_LT(box.width(), 30.0);
    EXPECT_LT(box.height(), 50.0);
}

TEST(MarginTrim, TheBoxStaysOnThePage)
{
    const QRectF box = TrimmedBox(QSizeF(100, 100), 1.0, 1.0, QRect(0, 0, 100, 100));
    EXPECT_EQ(box, QRectF(0, 0, 100, 100));
}

TEST(MarginTrim, NothingToTrimKeepsTheWholePage)
{
    EXPECT_EQ(TrimmedBox(QSizeF(80, 90), 1.0, 1.0, std::nullopt), QRectF(0, 0, 80, 90));
}

} // namespace
