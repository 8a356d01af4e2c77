// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <cstdlib>

#include "imaging/Raster.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/JpegWriting.h"
#include "testsupport/TaggedJpeg.h"
#include "testsupport/TestPictures.h"

namespace {

// Four quadrants of clearly different colours on a 40 x 20 picture, so every turn and mirror
// shows even after JPEG's losses.
QImage Quadrants()
{
    QImage picture(40, 20, QImage::Format_RGB32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            picture.setPixel(x, y,
                             x < 20 ? (y < 10 ? qRgb(250, 0, 0) : qRgb(0, 0, 250))
                                    : (y < 10 ? qRgb(0, 250, 0) : qRgb(250, 250, 250)));
    return picture;
}

struct OrientationCase {
    int tag;
    QSize upright;
    QRgb topLeft; // the colour of the upright picture's top-left quadrant
};

void PrintTo(const OrientationCase& c, std::ostream* out)
{
    *out << "tag" << c.tag;
}

class OrientationTest : public testing::TestWithParam<OrientationCase> {};

bool Near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) < 24 && std::abs(qGreen(a) - qGreen(b)) < 24 &&
           std::abs(qBlue(a) - qBlue(b)) < 24;
}

TEST_P(OrientationTest, TheTagIsAppliedAsAViewerAppliesIt)
{
    ConversionFolder folder;
    const QString path = folder.Path(QStringLiteral("photo.jpg"));
    for (const bool littleEndian : {true, false}) {
        ASSERT_TRUE(WriteFile(path, JpegWithOrientation(Quadrants(), GetParam().tag,
                                                        littleEndian ? ExifByteOrder::LittleEndian
                                                                     : ExifByteOrder::BigEndian)));
        Raster raster;
        ASSERT_EQ(raster.Load(path), RasterLoadError::None);
        ASSERT_EQ(raster.Image().size(), GetParam().upright);
        EXPECT_TRUE(Near(raster.Image().pixel(2, 2), GetParam().topLeft))
            << std::hex << raster.Image().pixel(2, 2);

        // Exactly the pixels Qt's reader gives when it applies the tag itself.
        QImageReader viewer(path);
        viewer.setAutoTransform(true);
        const QImage expected = viewer.read().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(expected.size(), raster.Image().size());
        EXPECT_TRUE(expected == raster.Image());
    }
}

// Red top-left, green top-right, blue bottom-left, white bottom-right as stored.
INSTANTIATE_TEST_SUITE_P(Tags, OrientationTest,
                         testing::Values(OrientationCase{1, QSize(40, 20), qRgb(250, 0, 0)},
                                         OrientationCase{2, QSize(40, 20), qRgb(0, 250, 0)},
                                         OrientationCase{3, QSize(40, 20), qRgb(250, 250, 250)},
                                         OrientationCase{4, QSize(40, 20), qRgb(0, 0, 250)},
                                         OrientationCase{5, QSize(20, 40), qRgb(250, 0, 0)},
                                         OrientationCase{6, QSize(20, 40), qRgb(0, 0, 250)},
                                         OrientationCase{7, QSize(20, 40), qRgb(250, 250, 250)},
                                         OrientationCase{8, QSize(20, 40), qRgb(0, 250, 0)}));

TEST(RasterLoadTest, AnUntaggedOrBadlyTaggedPictureIsTakenAsStored)
{
    ConversionFolder folder;
    const QString path = folder.Path(QStringLiteral("photo.jpg"));
    for (const int tag : {0, 9, 255}) {
        ASSERT_TRUE(WriteFile(path, JpegWithOrientation(Quadrants(), tag)));
        Raster raster;
        ASSERT_EQ(raster.Load(path), RasterLoadError::None);
        EXPECT_EQ(raster.Image().size(), QSize(40, 20)) << tag;
    }
}

// IFD0 with one entry (ImageWidth 40), then IFD1 with orientation 6: the thumbnail's tag only.
const QByteArray kThumbnailOnlyTag = QByteArray::fromHex("49492a0008000000"
                                                         "0100"
                                                         "000103000100000028000000"
                                                         "1a000000"
                                                         "0100"
                                                         "120103000100000006000000"
                                                         "00000000");

// A CMYK JPEG (which Qt's reader decodes) with an Exif segment holding tiff.
QByteArray CmykJpeg(const QImage& picture, const QByteArray& tiff)
{
    JpegForm form;
    form.quality = 95;
    form.colour = JpegColour::Cmyk;
    form.exifTiff = tiff;
    return WriteJpeg(picture, form);
}

// The thumbnail's directory (IFD1) may carry its own orientation; only the picture's own
// directory (IFD0) speaks for the picture, on the direct path and on Qt's (a CMYK JPEG).
TEST(RasterLoadTest, AnOrientationTagOnlyInTheThumbnailsDirectoryIsNotApplied)
{
    ConversionFolder folder;
    const QString path = folder.Path(QStringLiteral("photo.jpg"));
    for (const QByteArray& jpeg :
         {JpegWithExif(Quadrants(), kThumbnailOnlyTag), CmykJpeg(Quadrants(), kThumbnailOnlyTag)}) {
        ASSERT_TRUE(WriteFile(path, jpeg));
        Raster raster;
        ASSERT_EQ(raster.Load(path), RasterLoadError::None);
        EXPECT_EQ(raster.Image().size(), QSize(40, 20));
        EXPECT_TRUE(Near(raster.Image().pixel(2, 2), qRgb(250, 0, 0)))
            << std::hex << raster.Image().pixel(2, 2);
    }
}

// Qt's reader applies an IFD0 tag as a viewer does: the same pixels as ours.
TEST(RasterLoadTest, ACmykJpegIsPutUprightByItsTag)
{
    ConversionFolder folder;
    const QString path = folder.Path(QStringLiteral("photo.jpg"));
    for (int tag = 1; tag <= 8; ++tag) {
        ASSERT_TRUE(WriteFile(path, CmykJpeg(Quadrants(), OrientationTiff(tag, ExifByteOrder::BigEndian))));
        Raster raster;
        ASSERT_EQ(raster.Load(path), RasterLoadError::None);
        QImageReader viewer(path);
        viewer.setAutoTransform(true);
        const QImage expected = viewer.read().convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(expected == raster.Image()) << "tag " << tag;
    }
}

bool AnImagePluginIsLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("imageformats/");
}

// Whether a file is a drawing is asked of Qt's plugins (which loads every one of them) only when
// its first bytes name no common raster format: asking it of a page, or of any common picture,
// loads no plugin.
TEST(RasterLoadTest, OnlyAFileOfNoKnownRasterFormatIsAskedWhetherItIsADrawing)
{
    if (AnImagePluginIsLoaded())
        GTEST_SKIP() << "an earlier test of this process loaded Qt's image plugins";
    ConversionFolder folder;
    const QString path = folder.Path(QStringLiteral("00001.bmp"));
    const QByteArray body(64, '\0');
    for (const QByteArray& head : {QByteArray("BM"), QByteArray("GIF89a"), QByteArray("II*\0", 4),
                                   QByteArray("MM\0*", 4), QByteArray("RIFF\0\0\0\0WEBP", 12),
                                   QByteArray("\0\0\0\x18"
                                              "ftypheic",
                                              12),
                                   QByteArray("\xFF\xD8\xFF"), QByteArray("\x89PNG\r\n\x1a\n")}) {
        ASSERT_TRUE(WriteFile(path, head + body));
        EXPECT_FALSE(PictureNeedsFonts(path)) << head.toHex().toStdString();
    }
    EXPECT_FALSE(AnImagePluginIsLoaded());
    const QString drawing = folder.Path(QStringLiteral("drawing.svg"));
    ASSERT_TRUE(WriteFile(drawing, "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>"));
    EXPECT_TRUE(PictureNeedsFonts(drawing));
}

TEST(RasterLoadTest, KeepsColoursUnderTransparency)
{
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
    const int side = 5800;
    QByteArray row(1 + 3 * side, '\0'); // filter byte 0, then R, G, B
    for (int x = 0; x < side; ++x) {
        row[1 + 3 * x] = char(40);
        row[2 + 3 * x] = char(80);
        row[3 + 3 * x] = char(120);
    }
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
    EXPECT_EQ(raster.Image().colorTable().at(8), qRgb(136, 136, 136));
    ASSERT_TRUE(raster.Create(3, 2, 24));
    EXPECT_EQ(raster.BitsPerPixel(), 24);
    ASSERT_TRUE(raster.Create(3, 2, 32));
    EXPECT_EQ(raster.BitsPerPixel(), 32);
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
    const qint64 size = QFileInfo(path).size();
    ASSERT_TRUE(WriteFile(path, "old"));
    bool saved = true;
    {
        FileSizeLimit limit(size - 4);
        ASSERT_TRUE(limit.Active());
        saved = raster.Save(path);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadFile(path), QByteArray("old"));
    EXPECT_EQ(QDir(folder.Path(QString())).entryList(QDir::Files), QStringList{QStringLiteral("~txt.png")});
}

} // namespace
