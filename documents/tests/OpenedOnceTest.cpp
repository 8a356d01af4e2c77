// SPDX-License-Identifier: GPL-3.0-or-later
// A document is read from the file that was opened: another file put at its path meanwhile is
// never read, and the opened file rewritten in place gives its own pages or a refusal, never a
// page drawn from parts of both.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "documents/ArchiveSource.h"
#include "documents/HeifSource.h"
#include "documents/PdfSource.h"
#include "testsupport/DocumentFixtures.h"
#include "testsupport/TestFiles.h"
#include "testsupport/TestPictures.h"

namespace {

// Opens a document, changes the file at its path, then loads pages and tells from what they show
// which content they came from. The two contents differ in something measurable: the height of a
// bar in a PDF, the picture's width in an archive, the size of a photo. A rename leaves the opened
// file as it was, so its pages must still come; writing in place alters that very file, so they
// must be refused. Opening has to come before ChangeFile, or there would be no earlier content to
// hold on to.
const QSizeF kA4(595.276, 841.89);

// A page whose one black bar stands at a height told by n.
PdfPage BarPage(int n)
{
    // Bars are 30 points high and start 60 apart, so n = 11 covers 700 to 730 and still fits on
    // the page.
    return {kA4, [n](QPainter& painter) { painter.fillRect(QRectF(100, 40 + n * 60, 300, 30), Qt::black); }};
}

// The n of the BarPage an image of the whole page shows; -1 when it shows no bar.
int BarOn(const QImage& image)
{
    const QRect dark = DarkBounds(image);
    if (dark.isEmpty())
        return -1;
    // This undoes BarPage: the middle row is scaled back to points, and a bar's centre lies at 55
    // + 60n. For n = 3 the bar covers 220 to 250, its centre is 235, and (235 - 55) / 60 = 3.
    // Rounding absorbs the error of whole pixels.
    const double points = (dark.center().y() + 0.5) * kA4.height() / image.height();
    return int(std::lround((points - 55) / 60));
}

enum class Change { ReplacedByRename, RewrittenInPlace };

class OpenedOnceTest : public testing::TestWithParam<Change> {
protected:
    // Puts other in place of path the way the case says.
    void ChangeFile(const QString& path, const QByteArray& other)
    {
        if (GetParam() == Change::ReplacedByRename) {
            const QString beside = path + ".new";
            ASSERT_TRUE(WriteFile(beside, other));
            // QFile::rename does not overwrite, so the old name must go first. On Unix a removed
            // file keeps its content for whoever has it open.
            ASSERT_TRUE(QFile::remove(path));
            ASSERT_TRUE(QFile::rename(beside, path));
        } else {
            // The path still leads to the same file, now with other content. The QFile closes at
            // the end of this block, so everything is written out before a page is loaded.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(other), other.size());
        }
    }

    QTemporaryDir m_folder;
};

TEST_P(OpenedOnceTest, APdfGivesTheOpenedDocumentsPagesOrARefusal)
{
    QList<PdfPage> first;
    QList<PdfPage> second;
    for (int i = 0; i < 6; ++i) {
        first.append(BarPage(i));
        // The second file's bars run from 11 down to 6 while the first's run from 0 to 5, so no
        // page of the second can pass for one of the first.
        second.append(BarPage(11 - i));
    }
    second.append(BarPage(6)); // a longer file
    const QString path = m_folder.filePath("book.pdf");
    const QString otherPath = m_folder.filePath("other.pdf");
    ASSERT_TRUE(WritePdf(path, first));
    ASSERT_TRUE(WritePdf(otherPath, second));

    DocumentOptions keepMargins;
    // BarOn takes the image for the whole page; trimming would move and enlarge the bar and spoil
    // the reckoning.
    keepMargins.trimMargins = false;
    const DocumentOpening opening = PdfSource::Open(path, keepMargins);
    ASSERT_EQ(opening.error, DocumentFailure::None) << opening.message.toStdString();
    // One page drawn before, so that poppler holds what it read of the first file.
    const DocumentPage before = opening.source->LoadPage(0, {});
    ASSERT_FALSE(before.picture.IsNull());
    EXPECT_EQ(BarOn(before.picture.Image()), 0);

    ChangeFile(path, ReadFile(otherPath));
    int refused = 0;
    for (int i = 1; i < opening.source->PageCount(); ++i) {
        const DocumentPage page = opening.source->LoadPage(i, {});
        if (page.picture.IsNull()) {
            ++refused;
            EXPECT_EQ(page.failure, DocumentFailure::Damaged);
            EXPECT_TRUE(page.error.contains("changed")) << page.error.toStdString();
            continue;
        }
        EXPECT_EQ(BarOn(page.picture.Image()), i) << "page " << i + 1;
    }
    // The loop accepts a page or a refusal, so the count settles it: none of pages 1 to 5 may be
    // refused after a rename, and all five must be after a rewrite.
    if (GetParam() == Change::ReplacedByRename)
        EXPECT_EQ(refused, 0);
    else
        EXPECT_EQ(refused, 5);
}

TEST_P(OpenedOnceTest, AnArchiveGivesTheOpenedArchivesPicturesOrARefusal)
{
    // The width tells both the archive and the page: 10 to 13 in the opened one, 50 to 53 in the
    // other.
    const auto pictures = [](int base) {
        QList<ArchiveFile> files;
        for (int i = 0; i < 4; ++i)
            files.append(
                {QStringLiteral("p%1.png").arg(i), PngBytes(UniformPicture(base + i, 20, qRgb(9, 9, 9)))});
        return files;
    };
    const QString path = m_folder.filePath("book.cbz");
    const QString otherPath = m_folder.filePath("other.cbz");
    ASSERT_TRUE(WriteArchive(path, "zip", pictures(10)));
    ASSERT_TRUE(WriteArchive(otherPath, "zip", pictures(50)));
    const DocumentOpening opening = ArchiveSource::Open(path, DocumentOptions());
    ASSERT_EQ(opening.error, DocumentFailure::None) << opening.message.toStdString();
    ChangeFile(path, ReadFile(otherPath));
    for (int i = 0; i < 4; ++i) {
        const DocumentPage page = opening.source->LoadPage(i, {});
        if (GetParam() == Change::ReplacedByRename) {
            ASSERT_FALSE(page.picture.IsNull()) << page.error.toStdString();
            EXPECT_EQ(page.picture.Width(), 10 + i);
        } else {
            EXPECT_TRUE(page.picture.IsNull());
            EXPECT_TRUE(page.error.contains("changed")) << page.error.toStdString();
        }
    }
}

TEST_P(OpenedOnceTest, AHeifPhotoIsTheOpenedPhoto)
{
    const QByteArray photo = HeifBytes(UniformPicture(64, 48, qRgb(200, 30, 30)), false);
    if (photo.isEmpty())
        GTEST_SKIP() << "no HEVC encoder";
    const QString path = m_folder.filePath("photo.heic");
    ASSERT_TRUE(WriteFile(path, photo));
    const DocumentOpening opening = HeifSource::Open(path);
    ASSERT_EQ(opening.error, DocumentFailure::None);
    // The other photo differs in size, 32 x 80 against 64 x 48, so the size alone shows which one
    // was decoded.
    ChangeFile(path, HeifBytes(UniformPicture(32, 80, qRgb(30, 30, 200)), false));
    const DocumentPage page = opening.source->LoadPage(0, {});
    if (GetParam() == Change::ReplacedByRename) {
        ASSERT_FALSE(page.picture.IsNull()) << page.error.toStdString();
        EXPECT_EQ(page.picture.Image().size(), QSize(64, 48));
    } else {
        EXPECT_TRUE(page.picture.IsNull());
        EXPECT_TRUE(page.error.contains("changed")) << page.error.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, OpenedOnceTest,
                         testing::Values(Change::ReplacedByRename, Change::RewrittenInPlace),
                         [](const testing::TestParamInfo<Change>& info) {
                             return info.param == Change::ReplacedByRename ? "ReplacedByRename"
                                                                           : "RewrittenInPlace";
                         });

} // namespace
