// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QImageReader>

#include "convert/PageConverter.h"
#include "testsupport/TestPictures.h"

namespace {

// Converts marked 600 x 700 pictures to 4-bit grey BMP pages and checks them as bytes, through
// Qt's reader and by converting a page again. Read32 and Read16 put little-endian fields together
// byte by byte, whatever the alignment or the machine's byte order. Neither checks its offset, so
// the tests that index the bytes assert the file's size first.
quint32 Read32(const QByteArray& bytes, int at)
{
    const auto* b = reinterpret_cast<const uchar*>(bytes.constData()) + at;
    return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
}

quint16 Read16(const QByteArray& bytes, int at)
{
    const auto* b = reinterpret_cast<const uchar*>(bytes.constData()) + at;
    return quint16(b[0] | b[1] << 8);
}

// Level 15 everywhere but the top-left pixel (black) and the bottom-right pixel (grey 8 * 17).
QImage MarkedPicture()
{
    // Marks of different greys in opposite corners tell a flipped page from a mirrored one.
    QImage picture = UniformPicture(600, 700, qRgb(255, 255, 255));
    picture.setPixel(0, 0, qRgb(0, 0, 0));
    picture.setPixel(599, 699, qRgb(136, 136, 136));
    return picture;
}

TEST(DevicePageTest, HeaderAndColourTableAreTheDevicesFormat)
{
    ConversionFolder folder;
    const QString page = folder.Path(QStringLiteral("00001.bmp"));
    ASSERT_EQ(ConvertToDevicePage(folder.Save(MarkedPicture(), QStringLiteral("in.png")), page, 0), 1);
    const QByteArray bytes = ReadFile(page);
    // File header, info header, 16 colour entries of 4 bytes, then 700 rows. Two pixels a byte
    // make a row 300 bytes, already a multiple of 4, so BMP's row padding adds nothing.
    ASSERT_EQ(bytes.size(), 14 + 40 + 64 + 300 * 700);
    EXPECT_EQ(bytes.left(2), QByteArray("BM"));
    EXPECT_EQ(Read32(bytes, 2), quint32(bytes.size()));
    EXPECT_EQ(Read32(bytes, 10), 118u); // pixels follow the colour table
    EXPECT_EQ(Read32(bytes, 14), 40u);
    EXPECT_EQ(Read32(bytes, 18), 600u);
    EXPECT_EQ(Read32(bytes, 22), 700u); // positive: bottom-up
    EXPECT_EQ(Read16(bytes, 26), 1);
    EXPECT_EQ(Read16(bytes, 28), 4);
    EXPECT_EQ(Read32(bytes, 30), 0u); // BI_RGB
    // Blue, green and red all hold 17 * i and the fourth byte is 0: entry 8 reads as 0x00888888.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(Read32(bytes, 54 + 4 * i), quint32(17 * i * 0x010101)) << "entry " << i;
}

TEST(DevicePageTest, RowsAreBottomUpWithTheLeftPixelHigh)
{
    ConversionFolder folder;
    const QString page = folder.Path(QStringLiteral("page.BMP")); // the extension in any case
    ASSERT_EQ(ConvertToDevicePage(folder.Save(MarkedPicture(), QStringLiteral("in.png")), page, 0), 1);
    const QByteArray bytes = ReadFile(page);
    ASSERT_EQ(bytes.size(), 210118);
    const auto* pixels = reinterpret_cast<const uchar*>(bytes.constData()) + 118;
    // The file's first row is the page's bottom row: grey 136 is level 8, at the right end.
    EXPECT_EQ(pixels[0], 0xFF);
    // The byte holds pixels 598 and 599: white in the high half, level 8 in the low.
    EXPECT_EQ(pixels[299], 0xF8);
    // The last row is the page's top row: black at the left end.
    EXPECT_EQ(pixels[qsizetype(699) * 300], 0x0F);
    EXPECT_EQ(pixels[699 * 300 + 1], 0xFF);
}

TEST(DevicePageTest, ReadsBackThroughTheImageReader)
{
    ConversionFolder folder;
    const QString page = folder.Path(QStringLiteral("00002.bmp"));
    // The other quantiser this time. 0, 136 and 255 are exact levels, so there is no rounding
    // error to spread and the pixels must come back unchanged.
    ASSERT_EQ(ConvertToDevicePage(folder.Save(MarkedPicture(), QStringLiteral("in.png")), page, 1), 1);
    QImageReader reader(page);
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(image.size(), QSize(600, 700));
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(599, 699), qRgb(136, 136, 136));
    EXPECT_EQ(image.pixel(300, 300), qRgb(255, 255, 255));
}

TEST(DevicePageTest, APageConvertsBackToItself)
{
    // Every level in bands, with a diagonal so that rows differ too.
    QImage levels(600, 700, QImage::Format_RGB32);
    for (int y = 0; y < 700; ++y)
        for (int x = 0; x < 600; ++x) {
            // Bands 7 wide and 11 high, each one level above its left and upper neighbour, back to
            // 0 after 15.
            const int grey = 17 * ((x / 7 + y / 11) % 16);
            levels.setPixel(x, y, qRgb(grey, grey, grey));
        }
    ConversionFolder folder;
    const QString first = folder.Path(QStringLiteral("00001.bmp"));
    const QString second = folder.Path(QStringLiteral("00002.bmp"));
    ASSERT_EQ(ConvertToDevicePage(folder.Save(levels, QStringLiteral("levels.png")), first, 0), 1);
    // The page itself is now the source. Any resampling, level shift or flip on the way would
    // change the bytes.
    ASSERT_EQ(ConvertToDevicePage(first, second, 0), 1);
    const QByteArray once = ReadFile(first);
    EXPECT_EQ(ReadFile(second), once);
    const std::vector<int> read = PageLevels(once);
    EXPECT_EQ(LevelAt(read, 0, 0), 0);
    EXPECT_EQ(LevelAt(read, 7, 0), 1);
    EXPECT_EQ(LevelAt(read, 0, 11), 1);
    // 85 + 63 = 148, which leaves level 4.
    EXPECT_EQ(LevelAt(read, 599, 699), (599 / 7 + 699 / 11) % 16);
}

} // namespace
