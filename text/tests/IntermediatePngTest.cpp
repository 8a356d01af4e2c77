#include <gtest/gtest.h>

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include "convert/PageConverter.h"
#include "convert/Raster.h"
#include "text/IntermediatePng.h"

namespace {

// An odd-sized neutral picture with every grey level, so that a swapped axis or a lost level shows.
QImage NeutralPicture()
{
    QImage image(61, 7, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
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
    EXPECT_TRUE(read.convertToFormat(QImage::Format_RGB32) == picture);
}

TEST(IntermediatePng, LargerThanOneStoredBlock)
{
    QImage page(600, 700, QImage::Format_RGB32);
    page.fill(Qt::white);
    page.setPixel(599, 699, qRgb(3, 3, 3));
    const QImage read = QImage::fromData(EncodeNeutralPng(page), "PNG");
    ASSERT_FALSE(read.isNull());
    EXPECT_TRUE(read.convertToFormat(QImage::Format_RGB32) == page);
}

TEST(IntermediatePng, ColouredPictureIsNotWrittenGrey)
{
    QImage picture = NeutralPicture();
    picture.setPixel(60, 6, qRgb(10, 10, 11));
    EXPECT_TRUE(EncodeNeutralPng(picture).isEmpty());

    QTemporaryDir dir;
    const QString path = dir.filePath("~txt.png");
    ASSERT_TRUE(SaveIntermediatePng(picture, path));
    const QImage read(path);
    EXPECT_TRUE(read.convertToFormat(QImage::Format_RGB32) == picture); // through the 24-bit writer
}

TEST(IntermediatePng, ConverterMakesTheSamePageAsFromTheRgbFile)
{
    QImage page(600, 700, QImage::Format_RGB32);
    page.fill(Qt::white);
    for (int y = 100; y < 300; ++y)
        for (int x = 50; x < 400; ++x) {
            const int grey = (x + 3 * y) % 256;
            page.setPixel(x, y, qRgb(grey, grey, grey));
        }
    QTemporaryDir dir;
    ASSERT_TRUE(SaveIntermediatePng(page, dir.filePath("grey.png")));
    Raster raster;
    raster.Image() = page;
    ASSERT_TRUE(raster.Save(dir.filePath("rgb.png")));
    for (int dither : {0, 1}) {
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
