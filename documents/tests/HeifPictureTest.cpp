// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "documents/DocumentSources.h"
#include "documents/HeifPicture.h"
#include "documents/PictureBytes.h"
#include "testsupport/DocumentFixtures.h"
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

// The samples sit at x = 8 and x = 56, each 24 pixels from the edge at x = 32, so colour that
// lossy coding smears across the edge does not reach them. The bounds are wide for the same
// reason: 220 may come back a little different. A failed ASSERT leaves only this helper, and the
// calling test runs on.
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

// The parameter is handed to HeifBytes as the format: true for AVIF, false for HEIC. Each test
// therefore runs once per format, on freshly encoded bytes and in a folder of its own.
class HeifPictureTest : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        m_bytes = HeifBytes(Halves(), GetParam());
        // Empty bytes mean the encoder is not there. A skip inside SetUp also keeps the test's
        // body from running, so the bodies may rely on m_bytes holding a photo.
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
    ASSERT_TRUE(WriteFile(path, m_bytes));
    Raster fromFile;
    ASSERT_EQ(LoadHeifFile(path, fromFile), RasterLoadError::None);
    ExpectHalves(fromFile);
    EXPECT_EQ(DocumentKindOf(path), DocumentKind::Heif);

    // An archive's picture entry that is HEIF goes the same way.
    Raster entry;
    ASSERT_EQ(LoadPictureBytes(m_bytes, entry), RasterLoadError::None);
    ExpectHalves(entry);
}

TEST_P(HeifPictureTest, APhotoNamedLikeAnotherFormatIsStillTaken)
{
    // The suffix speaks for a JPEG, so the answer Heif can only come from the bytes in the file.
    const QString path = m_folder.filePath("photo.jpg");
    ASSERT_TRUE(WriteFile(path, m_bytes));
    EXPECT_EQ(DocumentKindOf(path), DocumentKind::Heif);
}

TEST_P(HeifPictureTest, APhotoClaimingMoreThanTheLimitIsRefusedBeforeDecoding)
{
    // Every spatial extent box claims 20000 x 20000 (400 megapixels).
    QByteArray forged = m_bytes;
    const QByteArray side = BigEndian32(20000);
    int boxes = 0;
    // After the four letters of the type come four bytes of version and flags, then the width at
    // +8 and the height at +12. Four bytes replace four, so the box lengths and the offsets stored
    // elsewhere in the file stay right.
    for (qsizetype ispe = forged.indexOf("ispe"); ispe > 0;
         ispe = forged.indexOf("ispe", ispe + 1), ++boxes) {
        forged.replace(ispe + 8, 4, side);
        forged.replace(ispe + 12, 4, side);
    }
    // With no box found the photo would still say 64 x 48; stopping here tells that apart from a
    // limit that does not work.
    ASSERT_GT(boxes, 0);
    Raster raster;
    EXPECT_EQ(LoadHeifBytes(forged, raster), RasterLoadError::TooLarge);
    EXPECT_TRUE(raster.IsNull());
}

TEST_P(HeifPictureTest, DamagedPhotosAreRefused)
{
    Raster raster;
    // Three failures are kept apart: half a photo still starts like HEIF and is Damaged, no bytes
    // at all are NotAPicture, and a missing file is CannotOpen.
    EXPECT_EQ(LoadHeifBytes(m_bytes.left(m_bytes.size() / 2), raster), RasterLoadError::Damaged);
    EXPECT_EQ(LoadHeifBytes(QByteArray(), raster), RasterLoadError::NotAPicture);
    EXPECT_EQ(LoadHeifFile(m_folder.filePath("none.heic"), raster), RasterLoadError::CannotOpen);
}

INSTANTIATE_TEST_SUITE_P(Formats, HeifPictureTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Avif" : "Heic";
                         });

TEST(HeifSniffing, OtherPicturesAreNoHeif)
{
    EXPECT_FALSE(LooksLikeHeif(PngBytes(UniformPicture(4, 4, qRgb(0, 0, 0)))));
    // Five bytes are fewer than the eight that a first box's length and type take up, so the check
    // has to mind the length.
    EXPECT_FALSE(LooksLikeHeif("short"));
}

TEST(PageSourceKinds, FollowTheSuffixInAnyCase)
{
    EXPECT_EQ(DocumentKindOf("/a/book.PDF"), DocumentKind::Pdf);
    EXPECT_EQ(DocumentKindOf("/a/book.cbz"), DocumentKind::Archive);
    EXPECT_EQ(DocumentKindOf("/a/book.CBR"), DocumentKind::Archive);
    EXPECT_EQ(DocumentKindOf("/a/book.cb7"), DocumentKind::Archive);
    EXPECT_EQ(DocumentKindOf("/a/book.7z"), DocumentKind::Archive);
    EXPECT_EQ(DocumentKindOf("/a/photo.HEIC"), DocumentKind::Heif);
    EXPECT_EQ(DocumentKindOf("/a/photo.avif"), DocumentKind::Heif);
    // The dot belongs to the folder, so only the last part of the path may give the suffix.
    EXPECT_EQ(DocumentKindOf("/a.pdf/scan"), DocumentKind::None);
    EXPECT_EQ(DocumentKindOf("/a/missing.png"), DocumentKind::None);
}

} // namespace

namespace {

TEST(DocumentSources, APipeOrADeviceIsNeverOpened)
{
    // Opening a pipe for reading would wait for a writer that never comes.
    QTemporaryDir folder;
    for (const char* name : {"pipe.pdf", "pipe.cbz", "pipe.heic", "pipe.png"}) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        const DocumentKind kind = DocumentKindOf(path);
        if (kind == DocumentKind::None)
            continue;
        const DocumentOpening opening = OpenDocumentSource(path, kind, DocumentOptions());
        EXPECT_EQ(opening.error, DocumentFailure::CannotOpen) << name;
        EXPECT_TRUE(opening.message.contains("not a regular file")) << opening.message.toStdString();
    }
    // This device never reaches an end, so reading it whole would not finish. The kind is passed
    // in directly because the path has no suffix to tell it.
    EXPECT_EQ(OpenDocumentSource("/dev/zero", DocumentKind::Pdf, DocumentOptions()).error,
              DocumentFailure::CannotOpen);
    EXPECT_EQ(OpenDocumentSource("/dev/zero", DocumentKind::Archive, DocumentOptions()).error,
              DocumentFailure::CannotOpen);
    Raster raster;
    // This call does not pass through OpenDocumentSource, so the loader has to refuse the device
    // by itself.
    EXPECT_EQ(LoadHeifFile("/dev/zero", raster), RasterLoadError::CannotOpen);
}

} // namespace
