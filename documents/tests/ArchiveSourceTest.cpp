// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "documents/ArchiveSource.h"
#include "testsupport/DocumentFixtures.h"
#include "testsupport/TestFiles.h"
#include "testsupport/TestPictures.h"

namespace {

// Takes the value's lowest byte first, shifting eight bits further each round: LittleEndian(24, 4)
// gives 18 00 00 00. Bits above the asked number of bytes are dropped.
QByteArray LittleEndian(quint64 value, int bytes)
{
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
    return out;
}

// A 7z whose listing (its header) is stored encrypted with AES, as 7-Zip writes it when asked to
// hide the names: libarchive cannot read such a listing without the password.
QByteArray EncryptedListing7z()
{
    // The size must stay 16, one AES block: the header below declares a packed stream of that
    // size, and the start header takes its offset from it.
    const QByteArray packed(16, '\x42');
    // The length is given because the literal holds zero bytes: without it QByteArray would stop
    // at the first one. It must follow each change to the bytes: 1 + 6 + 4 + 6 + 3 + 3 + 1 = 24.
    const QByteArray header("\x17"                     // the header is stored encoded
                            "\x06\x00\x01\x09\x10\x00" // one packed stream of 16 bytes at 0
                            "\x07\x0b\x01\x00"         // one folder
                            "\x01\x24\x06\xf1\x07\x01" // of one coder, AES-256 + SHA-256
                            "\x02\x03\x00"             // with two bytes of properties
                            "\x0c\x20\x00"             // unpacking to 32 bytes
                            "\x00",
                            24);
    // Where the header lies, its size and its checksum: 8 + 8 + 4 = 20 bytes. The offset counts
    // from the end of this block, so with the packed stream first it is that stream's size, 16.
    const QByteArray start = LittleEndian(quint64(packed.size()), 8) +
                             LittleEndian(quint64(header.size()), 8) + LittleEndian(Crc32(header), 4);
    // The signature and version also hold a zero byte, hence the length 8. The checksum covers the
    // finished start block, so that is built first; both checksums must match, or the file would
    // count as damaged instead of protected.
    return QByteArray("7z\xbc\xaf\x27\x1c\x00\x04", 8) + LittleEndian(Crc32(start), 4) + start + packed +
           header;
}

// A picture told apart by its width.
QByteArray Picture(int width)
{
    return PngBytes(UniformPicture(width, 30, qRgb(40, 80, 120)));
}

// The parameter is the file name's suffix, not the format the archive is written in. Each test
// gets its own fixture and folder, so tests can reuse file names.
class ArchiveSourceTest : public testing::TestWithParam<const char*> {
protected:
    // Writes the archive into the test's own folder and returns its path. A failed write is
    // reported with EXPECT because ASSERT returns without a value, which a function returning
    // QString cannot do.
    QString Archive(const QString& name, const QList<ArchiveFile>& files, const QStringList& folders = {},
                    const char* format = "zip")
    {
        QString path = m_folder.filePath(name);
        EXPECT_TRUE(WriteArchive(path, format, files, folders));
        return path;
    }

    QTemporaryDir m_folder;
};

TEST_P(ArchiveSourceTest, OnePagePerPictureInNaturalNameOrder)
{
    // The entries are stored out of name order, so a source that kept the stored order would fail.
    // Each width is unique, which ties a loaded page to its entry even if the names were right and
    // the pictures swapped.
    const QString path = Archive(QStringLiteral("book.%1").arg(GetParam()),
                                 {{"p10.png", Picture(10)},
                                  {"p2.png", Picture(2)},
                                  {"ComicInfo.xml", "<ComicInfo/>"},
                                  {"p1.PNG", Picture(1)},
                                  {"ch2/p1.png", Picture(21)},
                                  {"ch1/p9.png", Picture(19)},
                                  {"ch1/p10.png", Picture(20)},
                                  {"__MACOSX/._p1.png", "resource fork"},
                                  {".hidden.png", Picture(99)}},
                                 {"ch1/", "ch2/"}, GetParam() == QLatin1String("cb7") ? "7zip" : "zip");
    const DocumentOpening opening = ArchiveSource::Open(path, DocumentOptions());
    ASSERT_EQ(opening.error, DocumentFailure::None) << opening.message.toStdString();
    // Numbers compare by value, so p9 comes before p10 and p2 before p10, and the upper-case
    // suffix of p1.PNG neither hides it nor moves it.
    const QStringList names = {"ch1/p9.png", "ch1/p10.png", "ch2/p1.png", "p1.PNG", "p2.png", "p10.png"};
    // Parallel to names: widths[i] is the width given to the picture stored as names[i].
    const int widths[] = {19, 20, 21, 1, 2, 10};
    ASSERT_EQ(opening.source->PageCount(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_EQ(opening.source->PageName(i), names[i]);
        const DocumentPage page = opening.source->LoadPage(i, {});
        ASSERT_FALSE(page.picture.IsNull()) << page.error.toStdString();
        EXPECT_EQ(page.picture.Width(), widths[i]);
    }
    // What is left out is reported in stored order, not name order. The folder entries ch1/ and
    // ch2/ are neither pages nor skipped files.
    EXPECT_EQ(opening.source->Skipped(), QStringList({"ComicInfo.xml", "__MACOSX/._p1.png", ".hidden.png"}));
}

INSTANTIATE_TEST_SUITE_P(Formats, ArchiveSourceTest, testing::Values("cbz", "zip", "cb7"));

// GoogleTest does not allow TEST_P and TEST_F in one suite, so the tests without a parameter get a
// class of their own that inherits Archive() and the folder. They must not call GetParam(), which
// has no value here.
class ArchiveRefusalTest : public ArchiveSourceTest {};

TEST_F(ArchiveRefusalTest, PagesReadBackwardsAreTheSamePictures)
{
    const QString path =
        Archive("three.cbz", {{"a.png", Picture(3)}, {"b.png", Picture(4)}, {"c.png", Picture(5)}});
    const DocumentOpening opening = ArchiveSource::Open(path, DocumentOptions());
    ASSERT_EQ(opening.error, DocumentFailure::None);
    // Going from the last page to the first asks for entries stored before the one just read. Page
    // i must still be the picture of width 3 + i: 5, then 4, then 3.
    for (int i = 2; i >= 0; --i)
        EXPECT_EQ(opening.source->LoadPage(i, {}).picture.Width(), 3 + i);
}

TEST_F(ArchiveRefusalTest, APictureInsideIsPutUprightByItsOrientationTag)
{
    // The sides differ so that a quarter turn shows in the size: tag 6 turns the stored 40 x 20
    // into 20 x 40, while tag 1 means already upright and leaves it.
    const QImage stored = UniformPicture(40, 20, qRgb(90, 90, 90));
    const QString path = Archive(
        "photos.cbz", {{"a.jpg", JpegWithOrientation(stored, 6)}, {"b.jpg", JpegWithOrientation(stored, 1)}});
    const DocumentOpening opening = ArchiveSource::Open(path, DocumentOptions());
    ASSERT_EQ(opening.error, DocumentFailure::None);
    EXPECT_EQ(opening.source->LoadPage(0, {}).picture.Image().size(), QSize(20, 40));
    EXPECT_EQ(opening.source->LoadPage(1, {}).picture.Image().size(), QSize(40, 20));
}

TEST_F(ArchiveRefusalTest, APageRangeTakesThosePictures)
{
    const QString path =
        Archive("four.cbz",
                {{"1.png", Picture(1)}, {"2.png", Picture(2)}, {"3.png", Picture(3)}, {"4.png", Picture(4)}});
    DocumentOptions options;
    // The selection counts pages from 1, LoadPage from 0 within the selection: with "2,4", index 1
    // is the archive's page 4, whose width is 4.
    options.pages = *PageRanges::Parse("2,4");
    const DocumentOpening opening = ArchiveSource::Open(path, options);
    ASSERT_EQ(opening.error, DocumentFailure::None);
    ASSERT_EQ(opening.source->PageCount(), 2);
    EXPECT_EQ(opening.source->LoadPage(1, {}).picture.Width(), 4);

    // The message must give the archive's whole count, 4, and not the number of pages selected.
    options.pages = *PageRanges::Parse("5");
    const DocumentOpening outside = ArchiveSource::Open(path, options);
    EXPECT_EQ(outside.error, DocumentFailure::PagesOutside);
    EXPECT_TRUE(outside.message.contains("4 pages")) << outside.message.toStdString();
}

TEST_F(ArchiveRefusalTest, AnArchiveBombIsRefusedBeforeAnyPage)
{
    ArchiveLimits limits;
    // 1 MiB for an entry and 3 MiB for all of them. The 2 MiB of zeros breaks only the entry
    // limit, so the message has to name p2.png.
    limits.entryBytes = qint64(1024) * 1024;
    limits.totalBytes = qint64(3) * 1024 * 1024;
    const QByteArray zeros(qsizetype(2) * 1024 * 1024, '\0');
    const QString big = Archive("big.cbz", {{"p1.png", Picture(1)}, {"p2.png", zeros}});
    const DocumentOpening entry = ArchiveSource::Open(big, DocumentOptions(), limits);
    EXPECT_EQ(entry.error, DocumentFailure::TooLarge);
    EXPECT_TRUE(entry.message.contains("p2.png")) << entry.message.toStdString();

    // Each entry stays below the entry limit (900 of 1024 KiB), but four make 3600 KiB against a
    // total of 3072, so only the total can refuse this one.
    const QByteArray most(qsizetype(900) * 1024, '\0');
    const QString many =
        Archive("many.cbz", {{"1.png", most}, {"2.png", most}, {"3.png", most}, {"4.png", most}});
    const DocumentOpening total = ArchiveSource::Open(many, DocumentOptions(), limits);
    EXPECT_EQ(total.error, DocumentFailure::TooLarge);
    EXPECT_TRUE(total.message.contains("unpack")) << total.message.toStdString();
}

TEST_F(ArchiveRefusalTest, ReadsStopAtTheTotalLimitWhateverTheHeadersClaim)
{
    // Two entries of 600 KiB against a total of 1024: the first fits, the second would bring the
    // sum to 1200.
    const QByteArray most(qsizetype(600) * 1024, 'x');
    const QString path = Archive("two.zip", {{"1.png", most}, {"2.png", most}});
    ArchiveLimits limits;
    limits.totalBytes = qint64(1024) * 1024;
    ArchiveReader reader(limits);
    // The reader itself opens the archive although its entries exceed the total; the limit is met
    // while reading. ArchiveSource::Open, in the test above, refuses such an archive at once.
    ASSERT_EQ(reader.Open(path), DocumentFailure::None);
    QByteArray bytes;
    EXPECT_EQ(reader.Read(0, &bytes), DocumentFailure::None);
    EXPECT_EQ(bytes.size(), most.size());
    QString error;
    // The buffer still holds the first entry here, so finding it empty afterwards shows that a
    // failed Read clears it.
    EXPECT_EQ(reader.Read(1, &bytes, &error), DocumentFailure::TooLarge);
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_FALSE(error.isEmpty());
    // Entry 0 was read well before, yet is refused once the limit has been hit: going back to an
    // earlier entry does not get round the total.
    EXPECT_EQ(reader.Read(0, &bytes), DocumentFailure::TooLarge);
}

TEST_F(ArchiveRefusalTest, DamagedArchivesAndArchivesWithoutPicturesAreRefused)
{
    const QString good = Archive("good.cbz", {{"p1.png", Picture(1)}, {"p2.png", Picture(2)}});
    const QByteArray bytes = ReadFile(good);
    // An empty file, a zip signature with nothing usable after it, plain text, and the first third
    // of a valid zip, which lacks the central directory stored at a zip's end.
    const QList<QByteArray> damaged = {QByteArray(), QByteArray("PK\x03\x04 but nothing else"),
                                       QByteArray("plain text, no archive"), bytes.left(bytes.size() / 3)};
    for (qsizetype i = 0; i < damaged.size(); ++i) {
        const QString path = m_folder.filePath(QStringLiteral("damaged%1.cbz").arg(i));
        ASSERT_TRUE(WriteFile(path, damaged[i]));
        const DocumentOpening opening = ArchiveSource::Open(path, DocumentOptions());
        // A cut archive may still list its first entries; what it gives then fails by entry.
        if (opening.error == DocumentFailure::None) {
            for (int page = 0; page < opening.source->PageCount(); ++page) {
                const DocumentPage loaded = opening.source->LoadPage(page, {});
                // Exactly one of the two is given: a picture without an error, or an error without
                // a picture.
                EXPECT_TRUE(loaded.picture.IsNull() == !loaded.error.isEmpty());
            }
            continue;
        }
        EXPECT_EQ(opening.error, DocumentFailure::Damaged) << i;
        EXPECT_FALSE(opening.message.isEmpty());
    }

    // A sound archive that holds no picture has its own error, so the user is not told that the
    // file is damaged.
    const DocumentOpening none =
        ArchiveSource::Open(Archive("text.zip", {{"a.txt", "words"}}), DocumentOptions());
    EXPECT_EQ(none.error, DocumentFailure::NoPages);
    EXPECT_TRUE(none.message.contains("no pictures"));
}

TEST_F(ArchiveRefusalTest, AnEntryThatIsNoPictureIsNamed)
{
    const QString path = Archive("odd.cbz", {{"p1.jpg", "not really a jpeg"}, {"p2.png", Picture(2)}});
    const DocumentOpening opening = ArchiveSource::Open(path, DocumentOptions());
    ASSERT_EQ(opening.error, DocumentFailure::None);
    // Opening goes by the entry's suffix, so the false JPEG becomes a page and fails only when
    // loaded. The failure says that the picture was refused, pictureError says why, and the next
    // page still loads.
    const DocumentPage bad = opening.source->LoadPage(0, {});
    EXPECT_TRUE(bad.picture.IsNull());
    EXPECT_EQ(bad.failure, DocumentFailure::PictureRefused);
    EXPECT_EQ(bad.pictureError, RasterLoadError::NotAPicture);
    EXPECT_TRUE(bad.error.contains("p1.jpg")) << bad.error.toStdString();
    EXPECT_FALSE(opening.source->LoadPage(1, {}).picture.IsNull());
}

TEST_F(ArchiveRefusalTest, APasswordProtectedArchiveIsRefusedSayingSo)
{
    const QString path = m_folder.filePath("locked.cbz");
    // Whether libarchive can encrypt a zip depends on how it was built, so a failed write skips
    // the test instead of failing it.
    if (!WriteArchive(path, "zip", {{"p1.png", Picture(1)}}, {}, "secret"))
        GTEST_SKIP() << "this libarchive cannot write protected zips";
    const DocumentOpening opening = ArchiveSource::Open(path, DocumentOptions());
    EXPECT_EQ(opening.error, DocumentFailure::Protected);
    EXPECT_TRUE(opening.message.contains("password")) << opening.message.toStdString();
}

// Before, an entry climbing out of the archive was left out as if it were no picture.
TEST_F(ArchiveRefusalTest, AnEntryThatClimbsOutIsLeftOutSayingWhy)
{
    const QString path = Archive("climbs.cbz", {{"../p1.png", Picture(1)}, {"p2.png", Picture(2)}});
    const DocumentOpening opening = ArchiveSource::Open(path, DocumentOptions());
    ASSERT_EQ(opening.error, DocumentFailure::None) << opening.message.toStdString();
    EXPECT_EQ(opening.source->PageCount(), 1);
    // Unlike a plain non-picture, this entry is listed with its reason in brackets after the name.
    EXPECT_EQ(opening.source->Skipped(), QStringList({"../p1.png (its name leads out of the archive)"}));
}

// Before, a 7z whose listing is encrypted was said to be no archive at all.
TEST_F(ArchiveRefusalTest, A7zWithAnEncryptedListingIsRefusedAsProtected)
{
    const QString path = m_folder.filePath("locked.cb7");
    ASSERT_TRUE(WriteFile(path, EncryptedListing7z()));
    const DocumentOpening opening = ArchiveSource::Open(path, DocumentOptions());
    EXPECT_EQ(opening.error, DocumentFailure::Protected);
    EXPECT_TRUE(opening.message.contains("password")) << opening.message.toStdString();
}

TEST_F(ArchiveRefusalTest, EntryNamesAreNeverUsedAsPaths)
{
    QTemporaryDir outer;
    // The archive lies one folder down so that "../escaped.png", if followed from there, would
    // land in outer, where the listing below would show it.
    const QString path = QDir(outer.path()).filePath("inner/evil.cbz");
    ASSERT_TRUE(QDir(outer.path()).mkpath("inner"));
    ASSERT_TRUE(WriteArchive(path, "zip",
                             {{"../escaped.png", Picture(1)},
                              {"/absolute.png", Picture(2)},
                              {"../../inner/../x.png", Picture(3)}}));
    const DocumentOpening opening = ArchiveSource::Open(path, DocumentOptions());
    ASSERT_EQ(opening.error, DocumentFailure::None);
    // The number of pages is left open, since entries may be left out for their names. Loading
    // each page that remains makes sure the entries are unpacked before the folders are checked.
    for (int i = 0; i < opening.source->PageCount(); ++i)
        EXPECT_FALSE(opening.source->LoadPage(i, {}).picture.IsNull());
    // Both folders must hold just what the test put there: the folder inner, and in it the
    // archive.
    EXPECT_EQ(QDir(outer.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"inner"}));
    EXPECT_EQ(QDir(outer.filePath("inner")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"evil.cbz"}));
    EXPECT_FALSE(QFile::exists("/absolute.png"));
}

TEST(ArchivePictureSuffix, IsThatOfAPictureFormat)
{
    // Case is ignored and the suffix is taken from the last part of the path: the dot in the
    // folder name a.jpg does not count, and neither does a bare "png" without a dot.
    EXPECT_TRUE(HasPictureSuffix("a/B.JPG"));
    EXPECT_TRUE(HasPictureSuffix("photo.heic"));
    EXPECT_FALSE(HasPictureSuffix("a.jpg/readme"));
    EXPECT_FALSE(HasPictureSuffix("notes.txt"));
    EXPECT_FALSE(HasPictureSuffix("png"));
}

} // namespace
