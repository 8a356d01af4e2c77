// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

#include "convert/PageConverter.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/TaggedJpeg.h"
#include "testsupport/TestPictures.h"

namespace {

QRgb Grey(int level)
{
    return qRgb(17 * level, 17 * level, 17 * level);
}

std::vector<int> Convert(const QImage& picture, int dither = 0)
{
    ConversionFolder folder;
    const QString page = folder.Path(QStringLiteral("page.bmp"));
    if (ConvertToDevicePage(folder.Save(picture, QStringLiteral("picture.png")), page, dither) != 1)
        return {};
    return PageLevels(ReadFile(page));
}

TEST(PageConverterTest, CopiesAPageSizedPictureUnchanged)
{
    QImage picture = UniformPicture(600, 700, Grey(3));
    picture.setPixel(0, 0, Grey(15));
    picture.setPixel(599, 0, Grey(9));
    picture.setPixel(0, 699, Grey(1));
    picture.setPixel(599, 699, Grey(0));
    const std::vector<int> page = Convert(picture);
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(LevelAt(page, 0, 0), 15);
    EXPECT_EQ(LevelAt(page, 599, 0), 9);
    EXPECT_EQ(LevelAt(page, 0, 699), 1);
    EXPECT_EQ(LevelAt(page, 599, 699), 0); // no white fill under the picture
    EXPECT_EQ(LevelAt(page, 300, 350), 3); // no resampling blur next to the corners
    EXPECT_EQ(LevelAt(page, 1, 0), 3);
}

TEST(PageConverterTest, TurnsALandscapePictureAnticlockwise)
{
    QImage picture = UniformPicture(700, 600, Grey(6));
    picture.setPixel(0, 0, Grey(1));     // top-left
    picture.setPixel(699, 0, Grey(2));   // top-right
    picture.setPixel(0, 599, Grey(3));   // bottom-left
    picture.setPixel(699, 599, Grey(4)); // bottom-right
    picture.setPixel(1, 0, Grey(12));    // next to the top-left, along the top edge
    const std::vector<int> page = Convert(picture);
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(LevelAt(page, 0, 699), 1);
    EXPECT_EQ(LevelAt(page, 0, 0), 2);
    EXPECT_EQ(LevelAt(page, 599, 699), 3);
    EXPECT_EQ(LevelAt(page, 599, 0), 4);
    EXPECT_EQ(LevelAt(page, 0, 698), 12); // the top edge reads bottom to top on the left
}

TEST(PageConverterTest, FitsASquareBetweenWhiteBandsWithoutTurning)
{
    QImage picture = UniformPicture(100, 100, Grey(0));
    for (int y = 0; y < 50; ++y) // the top half a lighter grey: a turn would move it sideways
        for (int x = 0; x < 100; ++x)
            picture.setPixel(x, y, Grey(10));
    const std::vector<int> page = Convert(picture);
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(LevelAt(page, 300, 49), 15);
    EXPECT_EQ(LevelAt(page, 300, 50), 10);
    EXPECT_EQ(LevelAt(page, 0, 349), 10);
    EXPECT_EQ(LevelAt(page, 599, 350), 0);
    EXPECT_EQ(LevelAt(page, 300, 649), 0);
    EXPECT_EQ(LevelAt(page, 300, 650), 15);
}

struct BandCase {
    int width;
    int height;
    QRect picture; // where the black picture lands; everything else stays white
};

void PrintTo(const BandCase& c, std::ostream* out)
{
    *out << c.width << " x " << c.height;
}

class WhiteBandTest : public testing::TestWithParam<BandCase> {};

TEST_P(WhiteBandTest, OnlyTheFittedRectangleIsDrawn)
{
    const BandCase& c = GetParam();
    const std::vector<int> page = Convert(UniformPicture(c.width, c.height, Grey(0)));
    ASSERT_EQ(page.size(), 600u * 700u);
    for (int y = 0; y < 700; ++y)
        for (int x = 0; x < 600; ++x)
            ASSERT_EQ(LevelAt(page, x, y), c.picture.contains(x, y) ? 0 : 15) << x << ", " << y;
}

INSTANTIATE_TEST_SUITE_P(Sizes, WhiteBandTest,
                         testing::Values(BandCase{601, 700, QRect(0, 0, 600, 698)},
                                         BandCase{599, 700, QRect(0, 0, 599, 700)},
                                         BandCase{300, 700, QRect(150, 0, 300, 700)},
                                         BandCase{1400, 700, QRect(125, 0, 350, 700)},
                                         BandCase{3000, 100, QRect(288, 0, 23, 700)}));

TEST(PageConverterTest, AStripTooThinForOnePixelGivesAWhitePage)
{
    const std::vector<int> page = Convert(UniformPicture(1, 1000, Grey(0)));
    ASSERT_EQ(page.size(), 600u * 700u);
    EXPECT_EQ(std::count(page.begin(), page.end(), 15), 600 * 700);
}

TEST(PageConverterTest, WhiteAndBlackGiveFullBytesEitherWay)
{
    for (const int dither : {0, 1}) {
        const std::vector<int> white = Convert(UniformPicture(600, 700, qRgb(255, 255, 255)), dither);
        const std::vector<int> black = Convert(UniformPicture(600, 700, qRgb(0, 0, 0)), dither);
        EXPECT_EQ(std::count(white.begin(), white.end(), 15), 600 * 700);
        EXPECT_EQ(std::count(black.begin(), black.end(), 0), 600 * 700);
    }
}

TEST(PageConverterTest, MidGreyDithersToSeventeenSevens)
{
    const std::vector<int> dithered = Convert(UniformPicture(300, 350, qRgb(128, 128, 128)), 1);
    EXPECT_EQ(std::count(dithered.begin(), dithered.end(), 7), 17);
    EXPECT_EQ(std::count(dithered.begin(), dithered.end(), 8), 419983);
    const std::vector<int> direct = Convert(UniformPicture(300, 350, qRgb(128, 128, 128)), 0);
    EXPECT_EQ(std::count(direct.begin(), direct.end(), 7), 600 * 700);
}

TEST(PageConverterTest, TransparentAreasShowTheirStoredColour)
{
    QImage picture = UniformPicture(600, 700, qRgba(0, 0, 0, 0), QImage::Format_ARGB32);
    picture.setPixel(10, 10, qRgba(255, 0, 0, 0));
    const std::vector<int> page = Convert(picture);
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(LevelAt(page, 0, 0), 0); // black, not white
    EXPECT_EQ(LevelAt(page, 10, 10), 4);
}

// A file that is no picture: each gives 0 with the reason, and no page file.
struct BadInput {
    const char* name;
    QByteArray bytes;
    bool create; // false: nothing at the path
    RasterLoadError error;
};

void PrintTo(const BadInput& c, std::ostream* out)
{
    *out << c.name;
}

QByteArray TruncatedPng()
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage picture(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            picture.setPixel(x, y, qRgb(x * 6, y * 8, (x * y) % 256));
    picture.save(&buffer, "png", 100);
    return png.left(png.size() / 2);
}

// A PNG that claims 100000 x 100000 pixels and holds none of them.
QByteArray HugePng()
{
    return PngFile(100000, 100000);
}

// A BMP that claims 100000 x 100000 at 24 bits.
QByteArray HugeBmp()
{
    QByteArray bmp(54, '\0');
    auto put32 = [&bmp](int at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            bmp[at + i] = char(value >> (8 * i));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, 54);
    put32(10, 54);
    put32(14, 40);
    put32(18, 100000);
    put32(22, 100000);
    bmp[26] = 1;
    bmp[28] = 24;
    return bmp;
}

class BadInputTest : public testing::TestWithParam<BadInput> {};

TEST_P(BadInputTest, GivesNoPage)
{
    const BadInput& input = GetParam();
    ConversionFolder folder;
    const QString source = folder.Path(QString::fromLatin1(input.name));
    if (input.create) {
        ASSERT_TRUE(WriteFile(source, input.bytes));
    }
    const QString page = folder.Path(QStringLiteral("00001.bmp"));
    const ConvertOutcome outcome = ConvertPicture(source, page, 0);
    EXPECT_EQ(outcome.error, ConvertError::PictureRefused);
    EXPECT_EQ(outcome.picture, input.error);
    EXPECT_EQ(outcome.message, DescribeLoadError(input.error, source));
    EXPECT_EQ(ConvertToDevicePage(source, page, 1), 0);
    EXPECT_FALSE(QFileInfo::exists(page));
    EXPECT_EQ(QDir(folder.Path(QString())).entryList(QDir::Files).size(), input.create ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Files, BadInputTest,
                         testing::Values(BadInput{"missing.png", {}, false, RasterLoadError::CannotOpen},
                                         BadInput{"empty.png", {}, true, RasterLoadError::NotAPicture},
                                         BadInput{"notes.png", "These are notes, not a picture.\n", true,
                                                  RasterLoadError::NotAPicture},
                                         BadInput{"truncated.png", TruncatedPng(), true,
                                                  RasterLoadError::Damaged},
                                         BadInput{"huge.png", HugePng(), true, RasterLoadError::TooLarge},
                                         BadInput{"huge.bmp", HugeBmp(), true, RasterLoadError::TooLarge}));

TEST(BadInputTest, AFolderIsNoPicture)
{
    ConversionFolder folder;
    ASSERT_TRUE(QDir(folder.Path(QString())).mkdir(QStringLiteral("pictures.png")));
    const QString page = folder.Path(QStringLiteral("00001.bmp"));
    EXPECT_EQ(ConvertPicture(folder.Path(QStringLiteral("pictures.png")), page, 0).picture,
              RasterLoadError::CannotOpen);
    EXPECT_FALSE(QFileInfo::exists(page));
}

TEST(BadInputTest, AnUnwritableDestinationLeavesNothing)
{
    ConversionFolder folder;
    const QString source = folder.Save(UniformPicture(20, 30, Grey(4)), QStringLiteral("in.png"));
    ASSERT_TRUE(QDir(folder.Path(QString())).mkdir(QStringLiteral("taken.bmp")));
    const QStringList destinations = {
        folder.Path(QStringLiteral("no/such/folder/00001.bmp")),
        folder.Path(QStringLiteral("taken.bmp")), // a folder stands there
        folder.Path(QStringLiteral("00001.jpg")), // no encoder for pages of that kind
    };
    for (const QString& page : destinations) {
        const ConvertOutcome outcome = ConvertPicture(source, page, 0);
        EXPECT_EQ(outcome.error, ConvertError::CannotWrite) << page.toStdString();
        EXPECT_FALSE(outcome.message.isEmpty());
        EXPECT_FALSE(QFileInfo(page).isFile()) << page.toStdString();
    }
    EXPECT_EQ(QDir(folder.Path(QString())).entryList(QDir::Files), QStringList{QStringLiteral("in.png")});
}

TEST(BadInputTest, AFailedConversionKeepsTheFileAlreadyThere)
{
    ConversionFolder folder;
    const QString page = folder.Path(QStringLiteral("00001.bmp"));
    ASSERT_TRUE(WriteFile(page, "earlier page"));
    ASSERT_TRUE(WriteFile(folder.Path(QStringLiteral("bad.png")), "not a picture"));
    EXPECT_EQ(ConvertToDevicePage(folder.Path(QStringLiteral("bad.png")), page, 0), 0);
    EXPECT_EQ(ReadFile(page), QByteArray("earlier page"));
}

TEST(BadInputTest, AFullDiskKeepsTheFileAlreadyThere)
{
    ConversionFolder folder;
    const QString source = folder.Save(UniformPicture(20, 30, Grey(4)), QStringLiteral("in.png"));
    const QString page = folder.Path(QStringLiteral("00001.bmp"));
    ASSERT_TRUE(WriteFile(page, "earlier page"));
    ConvertOutcome outcome;
    {
        FileSizeLimit limit(100000); // the page needs 210,118 bytes
        ASSERT_TRUE(limit.Active());
        outcome = ConvertPicture(source, page, 0);
    }
    EXPECT_EQ(outcome.error, ConvertError::CannotWrite);
    EXPECT_EQ(ReadFile(page), QByteArray("earlier page"));
    EXPECT_EQ(QDir(folder.Path(QString())).entryList(QDir::Files),
              (QStringList{QStringLiteral("00001.bmp"), QStringLiteral("in.png")}));
}

} // namespace

namespace {

// A phone's portrait photo: stored landscape (a band of dark grey on the stored left edge) and
// tagged 6, "turn a quarter clockwise to view". Upright it is portrait with the band on top.
TEST(PageConverterTest, ATaggedPortraitPhotoIsPutUprightBeforeTheLandscapeRule)
{
    QImage stored = UniformPicture(1400, 1200, qRgb(240, 240, 240));
    for (int y = 0; y < 1200; ++y)
        for (int x = 0; x < 200; ++x)
            stored.setPixel(x, y, qRgb(20, 20, 20));
    const QByteArray jpeg = JpegWithOrientation(stored, 6);

    ConversionFolder folder;
    const QString source = folder.Path(QStringLiteral("portrait.jpg"));
    ASSERT_TRUE(WriteFile(source, jpeg));
    const QString page = folder.Path(QStringLiteral("page.bmp"));
    ASSERT_EQ(ConvertToDevicePage(source, page, 0), 1);
    const std::vector<int> levels = PageLevels(ReadFile(page));
    ASSERT_FALSE(levels.empty());
    // Upright 1200 x 1400 is exactly 6 : 7: the page is filled, the band along its top.
    EXPECT_LE(LevelAt(levels, 300, 10), 2);
    EXPECT_GE(LevelAt(levels, 300, 690), 13);
    EXPECT_GE(LevelAt(levels, 10, 350), 13);
    EXPECT_GE(LevelAt(levels, 590, 350), 13);
}

} // namespace
