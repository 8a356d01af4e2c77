#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "DocumentFixtures.h"
#include "documents/HeifPicture.h"
#include "documents/PageSources.h"
#include "documents/PictureBytes.h"
#include "testsupport/GuiApplication.h"
#include "testsupport/TestPictures.h"

namespace {

// Left half red, right half blue: a swapped axis or channel shows.
QImage Halves()
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(qRgb(220, 30, 30));
    for (int y = 0; y < 48; ++y) {
        for (int x = 32; x < 64; ++x)
            image.setPixel(x, y, qRgb(30, 30, 220));
    }
    return image;
}

void ExpectHalves(const Raster& raster)
{
    ASSERT_EQ(raster.Width(), 64);
    ASSERT_EQ(raster.Height(), 48);
    EXPECT_EQ(raster.BitsPerPixel(), 24);
    const QRgb left = raster.Image().pixel(8, 24);
    const QRgb right = raster.Image().pixel(56, 24);
    EXPECT_GT(qRed(left), 150);
    EXPECT_LT(qBlue(left), 90);
    EXPECT_GT(qBlue(right), 150);
    EXPECT_LT(qRed(right), 90);
}

class HeifPictureTest : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        EnsureGuiApplication();
        m_bytes = HeifBytes(Halves(), GetParam());
        if (m_bytes.isEmpty())
            GTEST_SKIP() << "no encoder for this format here";
    }
    QByteArray m_bytes;
    QTemporaryDir m_folder;
};

TEST_P(HeifPictureTest, DecodesFromMemoryAndFromAFile)
{
    EXPECT_TRUE(LooksLikeHeif(m_bytes));
    Raster fromBytes;
    ASSERT_EQ(LoadHeifBytes(m_bytes, fromBytes), RasterLoadError::None);
    ExpectHalves(fromBytes);

    const QString path = m_folder.filePath(GetParam() ? "photo.avif" : "photo.heic");
    ASSERT_TRUE(WriteBytes(path, m_bytes));
    Raster fromFile;
    ASSERT_EQ(LoadHeifFile(path, fromFile), RasterLoadError::None);
    ExpectHalves(fromFile);
    EXPECT_EQ(SourceKindOf(path), SourceKind::Heif);

    // An archive's picture entry that is HEIF goes the same way.
    Raster entry;
    ASSERT_EQ(LoadPictureBytes(m_bytes, entry), RasterLoadError::None);
    ExpectHalves(entry);
}

TEST_P(HeifPictureTest, APhotoNamedLikeAnotherFormatIsStillTaken)
{
    const QString path = m_folder.filePath("photo.jpg");
    ASSERT_TRUE(WriteBytes(path, m_bytes));
    EXPECT_EQ(SourceKindOf(path), SourceKind::Heif);
}

TEST_P(HeifPictureTest, APhotoClaimingMoreThanTheLimitIsRefusedBeforeDecoding)
{
    // Every spatial extent box claims 20000 x 20000 (400 megapixels).
    QByteArray forged = m_bytes;
    const QByteArray side = BigEndian32(20000);
    int boxes = 0;
    for (qsizetype ispe = forged.indexOf("ispe"); ispe > 0;
         ispe = forged.indexOf("ispe", ispe + 1), ++boxes) {
        forged.replace(ispe + 8, 4, side);
        forged.replace(ispe + 12, 4, side);
    }
    ASSERT_GT(boxes, 0);
    Raster raster;
    EXPECT_EQ(LoadHeifBytes(forged, raster), RasterLoadError::TooLarge);
    EXPECT_TRUE(raster.IsNull());
}

TEST_P(HeifPictureTest, DamagedPhotosAreNoPictures)
{
    Raster raster;
    EXPECT_EQ(LoadHeifBytes(m_bytes.left(m_bytes.size() / 2), raster), RasterLoadError::NotAPicture);
    EXPECT_EQ(LoadHeifBytes(QByteArray(), raster), RasterLoadError::NotAPicture);
    EXPECT_EQ(LoadHeifFile(m_folder.filePath("none.heic"), raster), RasterLoadError::CannotOpen);
}

INSTANTIATE_TEST_SUITE_P(Formats, HeifPictureTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Avif" : "Heic";
                         });

TEST(HeifSniffing, OtherPicturesAreNoHeif)
{
    EnsureGuiApplication();
    EXPECT_FALSE(LooksLikeHeif(PngBytes(UniformPicture(4, 4, qRgb(0, 0, 0)))));
    EXPECT_FALSE(LooksLikeHeif("short"));
}

TEST(PageSourceKinds, FollowTheSuffixInAnyCase)
{
    EXPECT_EQ(SourceKindOf("/a/book.PDF"), SourceKind::Pdf);
    EXPECT_EQ(SourceKindOf("/a/book.cbz"), SourceKind::Archive);
    EXPECT_EQ(SourceKindOf("/a/book.CBR"), SourceKind::Archive);
    EXPECT_EQ(SourceKindOf("/a/book.cb7"), SourceKind::Archive);
    EXPECT_EQ(SourceKindOf("/a/book.7z"), SourceKind::Archive);
    EXPECT_EQ(SourceKindOf("/a/photo.HEIC"), SourceKind::Heif);
    EXPECT_EQ(SourceKindOf("/a/photo.avif"), SourceKind::Heif);
    EXPECT_EQ(SourceKindOf("/a.pdf/scan"), SourceKind::None);
    EXPECT_EQ(SourceKindOf("/a/missing.png"), SourceKind::None);
}

} // namespace
