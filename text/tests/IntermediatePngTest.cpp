// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include "convert/PageConverter.h"
#include "imaging/Raster.h"
#include "text/IntermediatePng.h"

namespace {

// An odd-sized neutral picture with every grey level, so that a swapped axis or a lost level shows.
QImage NeutralPicture()
{
    // 61 and 7 differ from each other and neither is a multiple of four, so swapped dimensions or
    // a mistake in row padding changes the result.
    QImage image(61, 7, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Steps of 7 along a row and 37 down a column give the two axes different values: (1,
            // 0) is 7, (0, 1) is 37, and the last pixel (60, 6) is 420 + 222 = 642, which wraps to
            // 130.
            const int grey = (x * 7 + y * 37) % 256;
            image.setPixel(x, y, qRgb(grey, grey, grey));
        }
    return image;
}

TEST(IntermediatePng, NeutralPictureReadsBackExactly)
{
    const QImage picture = NeutralPicture();
    QByteArray png = EncodeNeutralPng(picture);
    ASSERT_FALSE(png.isEmpty());
    QImage read = QImage::fromData(png, "PNG");
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read.format(), QImage::Format_Grayscale8);
    // QImage's comparison also takes the format into account, so the 8-bit grey image must go back
    // to RGB32 before it can equal the source.
    EXPECT_TRUE(read.convertToFormat(QImage::Format_RGB32) == picture);
}

TEST(IntermediatePng, LargerThanOneStoredBlock)
{
    // A stored deflate block holds at most 65535 bytes. At one byte a pixel plus a filter byte a
    // row, this page is 700 * 601 = 420700 bytes, which needs seven of them.
    QImage page(600, 700, QImage::Format_RGB32);
    page.fill(Qt::white);
    // The one dark pixel is the very last, so data cut short or misplaced at the end of the final
    // block shows up.
    page.setPixel(599, 699, qRgb(3, 3, 3));
    const QImage read = QImage::fromData(EncodeNeutralPng(page), "PNG");
    ASSERT_FALSE(read.isNull());
    EXPECT_TRUE(read.convertToFormat(QImage::Format_RGB32) == page);
}

// The position must lie inside the 61 by 7 neutral picture, because setPixel ignores coordinates
// outside it and the picture would stay grey.
struct ColouredPixel {
    int x;
    int y;
    QRgb colour;
};

void PrintTo(const ColouredPixel& c, std::ostream* out)
{
    *out << "(" << c.x << ", " << c.y << ")";
}

class ColouredPictureTest : public ::testing::TestWithParam<ColouredPixel> {};

TEST_P(ColouredPictureTest, IsNotWrittenGrey)
{
    QImage picture = NeutralPicture();
    picture.setPixel(GetParam().x, GetParam().y, GetParam().colour);
    // An empty result is how the encoder declines a picture that is not wholly neutral.
    EXPECT_TRUE(EncodeNeutralPng(picture).isEmpty());

    QTemporaryDir dir;
    const QString path = dir.filePath("~txt.png");
    ASSERT_TRUE(SaveIntermediatePng(picture, path));
    const QImage read(path);
    EXPECT_TRUE(read.convertToFormat(QImage::Format_RGB32) == picture); // through the 24-bit writer
}

// Red, green or blue one off, first pixel, inside a run of sixteen, and in a row's tail.
INSTANTIATE_TEST_SUITE_P(Positions, ColouredPictureTest,
                         ::testing::Values(ColouredPixel{0, 0, qRgb(1, 0, 0)},
                                           ColouredPixel{17, 3, qRgb(9, 8, 8)},
                                           ColouredPixel{31, 5, qRgb(200, 201, 200)},
                                           ColouredPixel{60, 6, qRgb(10, 10, 11)}));

TEST(IntermediatePng, ConverterMakesTheSamePageAsFromTheRgbFile)
{
    QImage page(600, 700, QImage::Format_RGB32);
    page.fill(Qt::white);
    for (int y = 100; y < 300; ++y)
        for (int x = 50; x < 400; ++x) {
            // The shade depends on both x and y, and the white border around the patch leaves
            // blank rows and columns in the comparison too.
            const int grey = (x + 3 * y) % 256;
            page.setPixel(x, y, qRgb(grey, grey, grey));
        }
    QTemporaryDir dir;
    ASSERT_TRUE(SaveIntermediatePng(page, dir.filePath("grey.png")));
    Raster raster;
    raster.Image() = page;
    ASSERT_TRUE(raster.Save(dir.filePath("rgb.png")));
    for (int dither : {0, 1}) {
        // Both output files are written again for each dither value, so each comparison is between
        // pages of the same mode.
        ASSERT_EQ(ConvertToDevicePage(dir.filePath("grey.png"), dir.filePath("a.bmp"), dither), 1);
        ASSERT_EQ(ConvertToDevicePage(dir.filePath("rgb.png"), dir.filePath("b.bmp"), dither), 1);
        QFile a(dir.filePath("a.bmp")), b(dir.filePath("b.bmp"));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        EXPECT_EQ(a.readAll(), b.readAll()) << "dither " << dither;
    }
}

TEST(IntermediatePng, UnwritablePathReported)
{
    QString error;
    EXPECT_FALSE(
        SaveIntermediatePng(NeutralPicture(), QStringLiteral("/nonexistent-folder/~txt.png"), &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
