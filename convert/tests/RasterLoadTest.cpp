/*
 * Checks what Raster keeps of a picture on its way from file to memory and back. The loading tests
 * write a file into a temporary folder, some built byte by byte where Qt's writers cannot give the
 * needed content, then load it and look at size, depth and pixels. The rest create rasters
 * directly and test the accepted depths, the kinds of file that can be saved, and that a failed
 * save leaves the earlier file as it was.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

#include "convert/Raster.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/TestPictures.h"

namespace {

// A JPEG with an Exif orientation tag of 6 ("turn 90 degrees clockwise to view").
QByteArray JpegWithOrientationTag(const QImage& picture)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "jpeg", 95);
    // The explicit length 6 keeps the two zero bytes; without it the string would end at the first
    // of them.
    const QByteArray exif = QByteArray("Exif\0\0", 6) + QByteArray::fromHex("49492a0008000000") +
                            QByteArray::fromHex("0100"
                                                "1201"
                                                "0300"
                                                "01000000"
                                                "06000000") +
                            QByteArray::fromHex("00000000");
    // A JPEG segment's length counts its own two bytes but not the marker. Here the block is 32
    // bytes, so the length is 34, stored high byte first.
    const int length = int(exif.size()) + 2;
    const QByteArray segment = QByteArray::fromHex("ffe1") + char(length >> 8) + char(length & 0xFF) + exif;
    // The first two bytes are the start-of-image marker, which must stay in front; the new segment
    // goes right after it.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

TEST(RasterLoadTest, TakesPixelsAsStoredWhateverTheOrientationTag)
{
    ConversionFolder folder;
    const QString path = folder.Path(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(WriteFile(path, JpegWithOrientationTag(UniformPicture(40, 20, qRgb(90, 90, 90)))));
    QImageReader viewer(path);
    viewer.setAutoTransform(true);
    ASSERT_EQ(viewer.read().size(), QSize(20, 40)); // the tag is there and readable

    Raster raster;
    ASSERT_EQ(raster.Load(path), RasterLoadError::None);
    EXPECT_EQ(raster.Width(), 40);
    EXPECT_EQ(raster.Height(), 20);
}

TEST(RasterLoadTest, KeepsColoursUnderTransparency)
{
    // ARGB32 stores colour and alpha independently. A premultiplied format would turn this fully
    // transparent colour into zeros, and 5 at alpha 128 into about 2.5, which cannot be restored
    // exactly.
    QImage picture = UniformPicture(5, 3, qRgba(10, 200, 30, 0), QImage::Format_ARGB32);
    picture.setPixel(4, 2, qRgba(250, 5, 6, 128));
    ConversionFolder folder;
    Raster raster;
    ASSERT_EQ(raster.Load(folder.Save(picture, QStringLiteral("clear.png"))), RasterLoadError::None);
    EXPECT_EQ(raster.BitsPerPixel(), 32);
    EXPECT_EQ(raster.Image().pixel(0, 0), qRgba(10, 200, 30, 0));
    EXPECT_EQ(raster.Image().pixel(4, 2), qRgba(250, 5, 6, 128));
}

// Qt refuses to decode more than 128 MiB by default; 5800 x 5800 at 4 bytes is just over.
TEST(RasterLoadTest, LoadsPicturesBeyondQtsDefaultDecodeLimit)
{
    // 5800 * 5800 * 4 is 134560000 bytes, against a limit of 134217728.
    const int side = 5800;
    QByteArray row(1 + 3 * side, '\0'); // filter byte 0, then R, G, B
    for (int x = 0; x < side; ++x) {
        row[1 + 3 * x] = char(40);
        row[2 + 3 * x] = char(80);
        row[3 + 3 * x] = char(120);
    }
    // qCompress puts a four-byte length before the stream, which PNG data must not contain. Level
    // 1 is enough, as all rows are identical.
    const QByteArray rows = qCompress(row.repeated(side), 1).mid(4); // the bare zlib stream
    ConversionFolder folder;
    const QString path = folder.Path(QStringLiteral("large.png"));
    ASSERT_TRUE(WriteFile(path, PngFile(side, side, rows)));
    Raster raster;
    ASSERT_EQ(raster.Load(path), RasterLoadError::None);
    EXPECT_EQ(raster.Width(), side);
    EXPECT_EQ(raster.Image().pixel(side - 1, side - 1), qRgb(40, 80, 120));
}

class FormatTest : public testing::TestWithParam<const char*> {};

TEST_P(FormatTest, LoadsAsATrueColourRasterOfItsOwnSize)
{
    const QByteArray format(GetParam());
    // WebP and TIFF support come from optional Qt plugins, so a missing writer skips the case
    // instead of failing it.
    if (!QImageWriter::supportedImageFormats().contains(format))
        GTEST_SKIP() << "no " << GetParam() << " writer";
    QImage picture = UniformPicture(31, 17, qRgb(136, 136, 136));
    ConversionFolder folder;
    const QString path =
        folder.Save(picture, QStringLiteral("picture.") + QString::fromLatin1(format), GetParam());
    ASSERT_FALSE(path.isEmpty());
    Raster raster;
    ASSERT_EQ(raster.Load(path), RasterLoadError::None);
    EXPECT_EQ(raster.Width(), 31);
    EXPECT_EQ(raster.Height(), 17);
    EXPECT_EQ(raster.BitsPerPixel(), 24);
    // The tolerance of 3 allows for lossy formats such as JPEG, which may shift a grey slightly.
    EXPECT_NEAR(qGreen(raster.Image().pixel(15, 8)), 136, 3);
}

INSTANTIATE_TEST_SUITE_P(Formats, FormatTest, testing::Values("bmp", "png", "jpg", "tiff", "webp"));

// Qt reads GIF but does not write it: a 1 x 1 GIF by hand, its one pixel palette entry 0, white.
TEST(GifLoadTest, LoadsAsATrueColourRaster)
{
    ConversionFolder folder;
    const QString path = folder.Path(QStringLiteral("dot.gif"));
    ASSERT_TRUE(WriteFile(path, QByteArray::fromHex("474946383961010001008000"
                                                    "00ffffff000000"
                                                    "2c00000000010001000002024401003b")));
    Raster raster;
    ASSERT_EQ(raster.Load(path), RasterLoadError::None);
    EXPECT_EQ(raster.BitsPerPixel(), 24);
    EXPECT_EQ(raster.Image().pixel(0, 0), qRgb(255, 255, 255));
}

TEST(RasterTest, CreatesTheThreeDepths)
{
    Raster raster;
    ASSERT_TRUE(raster.Create(3, 2, 4));
    EXPECT_EQ(raster.BitsPerPixel(), 4);
    ASSERT_EQ(raster.Image().colorTable().size(), 16);
    // Entry 8 is 8 * 17 = 136; with steps of 17, level 15 reaches 255.
    EXPECT_EQ(raster.Image().colorTable().at(8), qRgb(136, 136, 136));
    ASSERT_TRUE(raster.Create(3, 2, 24));
    EXPECT_EQ(raster.BitsPerPixel(), 24);
    ASSERT_TRUE(raster.Create(3, 2, 32));
    EXPECT_EQ(raster.BitsPerPixel(), 32);
    // An unsupported depth and an empty width are refused by return value, even on a raster that
    // already held a picture.
    EXPECT_FALSE(raster.Create(3, 2, 8));
    EXPECT_FALSE(raster.Create(0, 2, 24));
    raster.Destroy();
    EXPECT_TRUE(raster.IsNull());
}

TEST(RasterTest, SavesPngAndRefusesOtherKinds)
{
    ConversionFolder folder;
    Raster raster;
    ASSERT_TRUE(raster.Create(8, 5, 24));
    raster.Image().fill(qRgb(1, 2, 3));
    // The upper-case suffix must still count as PNG, and the error pointer may be null.
    ASSERT_TRUE(raster.Save(folder.Path(QStringLiteral("a.PNG")), nullptr, true));
    EXPECT_EQ(QImage(folder.Path(QStringLiteral("a.PNG"))).pixel(7, 4), qRgb(1, 2, 3));
    QString error;
    EXPECT_FALSE(raster.Save(folder.Path(QStringLiteral("a.jpg")), &error));
    EXPECT_FALSE(error.isEmpty());
}

// The last bytes of a PNG sit in the file's buffer until the commit; a disk that fills up just
// then must not leave a cut-off picture over the old one.
TEST(RasterTest, AFullDiskAtTheLastBytesKeepsTheOldFile)
{
    ConversionFolder folder;
    Raster raster;
    ASSERT_TRUE(raster.Create(64, 48, 24));
    raster.Image().fill(qRgb(90, 60, 30));
    const QString path = folder.Path(QStringLiteral("~txt.png"));
    ASSERT_TRUE(raster.Save(path));
    // The first save only measures the file. The same picture encodes to the same size again, so a
    // limit of size - 4 makes the second save fail within its last four bytes.
    const qint64 size = QFileInfo(path).size();
    ASSERT_TRUE(WriteFile(path, "old"));
    // Starts as true so that the check below passes only if Save itself reports the failure.
    bool saved = true;
    {
        // The inner block ends the limit's life right after the save, before the folder is
        // examined.
        FileSizeLimit limit(size - 4);
        ASSERT_TRUE(limit.Active());
        saved = raster.Save(path);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadFile(path), QByteArray("old"));
    // The old picture must be the only file there, so a failed save may not leave a temporary file
    // behind.
    EXPECT_EQ(QDir(folder.Path(QString())).entryList(QDir::Files), QStringList{QStringLiteral("~txt.png")});
}

} // namespace
