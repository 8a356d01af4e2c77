// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <atomic>

#include "intake/BatchIntake.h"
#include "pagefolder/PageListing.h"
#include "settings/PageSettings.h"
#include "testsupport/DocumentFixtures.h"
#include "testsupport/HeavyPdfFixture.h"
#include "testsupport/TestFiles.h"

namespace {

// Width and height of an A4 sheet in PDF points, 72 to the inch: 210 mm / 25.4 * 72 = 595.276. The
// drawing coordinates in the tests below are in the same unit.
const QSizeF kA4(595.276, 841.89);

// The bar count is what makes one page differ from another. Bars are 20 points wide and start 40
// apart, so five of them run from x = 60 to x = 240, well inside the sheet.
PdfPage BarsPage(int bars)
{
    // The lambda is stored in the page and run later, when the PDF is written, so it must hold its
    // own copy of bars; a reference would dangle once this function returns.
    return {kA4, [bars](QPainter& painter) {
                for (int i = 0; i < bars; ++i)
                    painter.fillRect(QRectF(60 + i * 40, 300, 20, 200), Qt::black);
            }};
}

QByteArray Png(int width)
{
    return PngBytes(QImage(width, 20, QImage::Format_RGB32));
}

// A zip whose headers claim that its one picture unpacks to 4 GB: the mark of an archive bomb.
QByteArray BombZip(const QString& scratch)
{
    // A real archive is written first and its headers patched afterwards, so that only the claimed
    // size is out of the ordinary. An empty result means the fixture could not be built.
    if (!WriteArchive(scratch, "zip", {{"p1.png", Png(5)}}))
        return {};
    QFile file(scratch);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray zip = file.readAll();
    // Zip sizes are little-endian: these bytes read as 0xF0000000, or 4,026,531,840. The length is
    // passed explicitly because the value starts with zero bytes, which would end a plain C string
    // at once.
    const QByteArray claimed("\x00\x00\x00\xF0", 4);
    // A zip states the size of an entry twice, in the local header before its data and in the
    // central directory at the end. These are the signatures of the two records.
    const qsizetype local = zip.indexOf("PK\x03\x04");
    const qsizetype central = zip.indexOf("PK\x01\x02");
    if (local < 0 || central < 0)
        return {};
    // The unpacked size sits 22 bytes into a local header and 24 bytes into a central directory
    // record. Both are changed so that a reader meets the same claim whichever it uses. Four bytes
    // replace four, so the position of the central record found above still holds.
    zip.replace(local + 22, 4, claimed);
    zip.replace(central + 24, 4, claimed);
    return zip;
}

// Gives each test its own temporary folder, with "in" for the sources and "work" for the pages. A
// test builds its sources with Bytes, Pdf or Archive, passes the returned paths to Take, and then
// checks the report, and often the page files as well.
class DocumentIntakeTest : public ::testing::Test {
protected:
    // The checks are here and not in a constructor because a fatal ASSERT needs a function
    // returning void, and because googletest skips the test body when SetUp fails fatally.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(m_in));
        ASSERT_TRUE(QDir().mkpath(m_work));
    }

    QString Source(const QString& name) const { return m_in + u'/' + name; }
    // The name may contain a subfolder, but that folder must already exist, since QFile does not
    // create it. The file is closed when the function returns, so the path handed back leads to
    // the complete content; an existing file of that name is overwritten.
    QString Bytes(const QString& name, const QByteArray& bytes) const
    {
        QFile file(Source(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return Source(name);
    }
    QString Pdf(const QString& name, const QList<PdfPage>& pages) const
    {
        EXPECT_TRUE(WritePdf(Source(name), pages));
        return Source(name);
    }
    QString Archive(const QString& name, const QList<ArchiveFile>& files) const
    {
        EXPECT_TRUE(WriteArchive(Source(name), "zip", files));
        return Source(name);
    }

    // The work folder is listed anew on every call and its page counter passed on, so a second
    // Take in one test numbers its pages after those of the first. Tests that compare two runs
    // rely on this: the files of the first run are still there to read.
    IntakeReport Take(const QStringList& paths, const BatchOptions& options = {})
    {
        WorkFolder folder(m_work, ListPages(m_work).pageCounter);
        return TakeInBatch(paths, m_settings, folder, options);
    }
    // Hidden files are listed too, so a leftover with a dot name also breaks a check that the
    // folder is empty or holds certain pages only.
    QStringList PagesInWork() const { return QDir(m_work).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // Must stay declared before m_in and m_work: members are initialised in order of declaration,
    // and both paths are derived from this one. Its destructor removes the folder with all that
    // the test put there.
    QTemporaryDir m_dir;
    QString m_in = m_dir.filePath(QStringLiteral("in"));
    QString m_work = m_dir.filePath(QStringLiteral("work"));
    PageSettings m_settings = DefaultPageSettings();
};

QStringList Names(const QStringList& paths)
{
    QStringList names;
    for (const QString& path : paths)
        names.append(QFileInfo(path).fileName());
    return names;
}

// The paths are given as d, c, b, a, but the entries are expected in name order. Page numbers
// follow that order even with four jobs: a takes 1, b takes 2 to 4, c takes 5 and 6, d takes 7.
TEST_F(DocumentIntakeTest, DocumentsAndArchivesTakeTheirPlaceInTheBatch)
{
    const QStringList paths = {
        Bytes("d.png", Png(30)),
        Archive("c.cbz", {{"p10.png", Png(10)}, {"p2.png", Png(2)}, {"ComicInfo.xml", "<x/>"}}),
        Pdf("b.pdf", {BarsPage(1), BarsPage(2), BarsPage(3)}),
        Bytes("a.png", Png(40)),
    };
    BatchOptions options;
    options.jobs = 4;
    const IntakeReport report = Take(paths, options);

    ASSERT_EQ(report.entries.size(), 4);
    EXPECT_EQ(Names(report.entries.at(0).pagesWritten), QStringList({"00001.bmp"}));
    EXPECT_EQ(report.entries.at(1).route, IntakeRoute::Document);
    EXPECT_EQ(Names(report.entries.at(1).pagesWritten), QStringList({"00002.bmp", "00003.bmp", "00004.bmp"}));
    EXPECT_EQ(report.entries.at(2).route, IntakeRoute::Document);
    EXPECT_EQ(Names(report.entries.at(2).pagesWritten), QStringList({"00005.bmp", "00006.bmp"}));
    // An entry of the archive that is not a page is listed as skipped, but it does not count as an
    // error of the document.
    EXPECT_EQ(report.entries.at(2).skipped, QStringList({"ComicInfo.xml"}));
    EXPECT_TRUE(report.entries.at(2).error.isEmpty());
    EXPECT_EQ(Names(report.entries.at(3).pagesWritten), QStringList({"00007.bmp"}));
    EXPECT_EQ(report.listing.pageCounter, 7);
}

TEST_F(DocumentIntakeTest, RefusedDocumentsWriteNothingAndSayWhy)
{
    struct Case {
        QString path;
        IntakeRefusal refusal;
    };
    // The intact PDF is only raw material for the cut one below. It stays in the input folder, but
    // its path is never given to Take.
    const QByteArray pdf = [this] {
        QFile file(Pdf("whole.pdf", {BarsPage(1), BarsPage(2)}));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    // Each source fails in a different way. Half a PDF has lost its end, where the cross-reference
    // data is found; garbage.cbz cannot be read as an archive at all, while words.zip is a sound
    // archive without a picture in it.
    const QList<Case> cases = {
        {Bytes("locked.pdf", LockedPdf()), IntakeRefusal::Protected},
        {Bytes("cut.pdf", pdf.left(pdf.size() / 2)), IntakeRefusal::Damaged},
        {Bytes("bomb.cbz", BombZip(m_dir.filePath("scratch.zip"))), IntakeRefusal::TooLarge},
        {Bytes("garbage.cbz", "no archive"), IntakeRefusal::Damaged},
        {Archive("words.zip", {{"a.txt", "text"}}), IntakeRefusal::NoPages},
        {Bytes("photo.heic", "no photo"), IntakeRefusal::NotAPicture},
    };
    // The cases share one work folder, which must be empty after each of them. A page left behind
    // by one case would therefore also fail the cases after it.
    for (const Case& c : cases) {
        const IntakeReport report = Take({c.path});
        ASSERT_EQ(report.entries.size(), 1);
        EXPECT_EQ(report.entries.at(0).refusal, c.refusal) << c.path.toStdString();
        EXPECT_FALSE(report.entries.at(0).error.isEmpty());
        EXPECT_TRUE(report.entries.at(0).pagesWritten.isEmpty());
        EXPECT_TRUE(PagesInWork().isEmpty()) << c.path.toStdString();
    }
}

// Dark runs along the middle row of a page file.
int BarsOnPage(const QString& pagePath)
{
    const QImage page(pagePath);
    int runs = 0;
    bool inside = false;
    for (int x = 0; x < page.width(); ++x) {
        // Half grey is the limit, so that edges softened by scaling fall clearly on one side or
        // the other.
        const bool dark = qGray(page.pixel(x, page.height() / 2)) < 128;
        // Adds one only where a light pixel is followed by a dark one, so the width of a bar does
        // not matter: light, dark, dark, light, dark counts 2. A page that cannot be loaded has
        // width 0 and counts 0.
        runs += dark && !inside;
        inside = dark;
    }
    return runs;
}

TEST_F(DocumentIntakeTest, ASplitPdfSpreadGivesItsHalvesInReadingOrder)
{
    // A landscape A4 double page: one bar on its left half, two on its right.
    const auto spread = [](QPainter& painter) {
        // The sheet is 841.89 wide, so its middle is at about 421: the bar at 180 to 220 lies left
        // of it, those at 560 and 660 right of it. All span y = 150 to 450 and so cross the middle
        // row, at about 298, where BarsOnPage counts.
        painter.fillRect(QRectF(180, 150, 40, 300), Qt::black);
        painter.fillRect(QRectF(560, 150, 40, 300), Qt::black);
        painter.fillRect(QRectF(660, 150, 40, 300), Qt::black);
    };
    const QString path = Pdf("spread.pdf", {{QSizeF(kA4.height(), kA4.width()), spread}});
    for (const ReadingOrder order : {ReadingOrder::LeftToRight, ReadingOrder::RightToLeft}) {
        BatchOptions options;
        options.processing.spreads = SpreadHandling::Split;
        options.processing.order = order;
        const IntakeReport report = Take({path}, options);
        ASSERT_EQ(report.entries.size(), 1);
        const QStringList pages = report.entries.at(0).pagesWritten;
        ASSERT_EQ(pages.size(), 2);
        // Read from left to right, the half with one bar comes first; from right to left, the half
        // with two. The unequal counts tell the halves apart without comparing pictures.
        const bool ltr = order == ReadingOrder::LeftToRight;
        EXPECT_EQ(BarsOnPage(pages.at(0)), ltr ? 1 : 2);
        EXPECT_EQ(BarsOnPage(pages.at(1)), ltr ? 2 : 1);
    }
}

TEST_F(DocumentIntakeTest, APageRangeAndKeptMarginsReachTheDocument)
{
    // A square a third of the page wide: trimming may magnify it to the page's width.
    const auto small = [](QPainter& painter) { painter.fillRect(QRectF(200, 320, 200, 200), Qt::black); };
    const QString path = Pdf("doc.pdf", {{kA4, small}, {kA4, small}, {kA4, small}});
    BatchOptions options;
    // Two of the three pages lie in the range, so a range that did not reach the document would
    // show as three pages. Parse's result is dereferenced unchecked, which needs a valid range
    // text.
    options.documents.pages = *PageRanges::Parse("2-3");
    const IntakeReport trimmed = Take({path}, options);
    ASSERT_EQ(trimmed.entries.size(), 1);
    EXPECT_EQ(trimmed.entries.at(0).pagesWritten.size(), 2);

    // Only this option changes between the two runs, and the page range stays set. The pages of
    // the first run remain in the work folder, so both versions can be loaded and compared below.
    options.documents.trimMargins = false;
    const IntakeReport kept = Take({path}, options);
    ASSERT_EQ(kept.entries.at(0).pagesWritten.size(), 2);
    // Trimmed, the square fills the page; kept, it is a small square in a wide margin.
    const QImage trimmedPage(trimmed.entries.at(0).pagesWritten.at(0));
    const QImage keptPage(kept.entries.at(0).pagesWritten.at(0));
    // The same pixel is read from both pages. The limits of 64 and 192 ask for clearly dark and
    // clearly light, not for pure black and white.
    EXPECT_LT(qGray(trimmedPage.pixel(300, 100)), 64);
    EXPECT_GT(qGray(keptPage.pixel(300, 100)), 192);
}

TEST_F(DocumentIntakeTest, CancelInALongDocumentKeepsThePagesWritten)
{
    // Thirty pages leave plenty to do after the cancel on the second, so a document that simply
    // ran to its end could not pass.
    QList<PdfPage> pages;
    for (int i = 0; i < 30; ++i)
        pages.append(BarsPage(1 + i % 5));
    const QString path = Pdf("long.pdf", pages);
    // The options hold only a pointer to the flag, so it has to outlive the call to Take. It is
    // set from within the callback while the batch is running.
    std::atomic_bool cancel = false;
    BatchOptions options;
    options.cancel = &cancel;
    int written = 0;
    options.pageWritten = [&](const IntakeEntry&, const QString&) {
        if (++written == 2)
            cancel = true;
    };
    const IntakeReport report = Take({path}, options);
    EXPECT_TRUE(report.cancelled);
    ASSERT_EQ(report.entries.size(), 1);
    EXPECT_EQ(report.entries.at(0).pagesWritten.size(), 2);
    EXPECT_EQ(report.entries.at(0).refusal, IntakeRefusal::Stopped);
    // The folder is checked as well as the report: a third page begun before the stop must leave
    // no file behind.
    EXPECT_EQ(PagesInWork(), QStringList({"00001.bmp", "00002.bmp"}));
}

// Before, each page was drawn from whatever the path held when its turn came: a PDF rewritten
// in place during the batch gave blank pages and pages of the other document, and a success.
TEST_F(DocumentIntakeTest, APdfRewrittenDuringTheBatchIsRefusedAndKeepsOnlyItsOwnPages)
{
    // Both documents have 30 pages, so the page count does not give the exchange away. Their bars
    // run 1, 2, 3, 4, 5 and 5, 4, 3, 2, 1, repeated: the pages differ except for the third of
    // every five, which has three bars in both.
    QList<PdfPage> pages;
    QList<PdfPage> others;
    for (int i = 0; i < 30; ++i) {
        pages.append(BarsPage(1 + i % 5));
        others.append(BarsPage(5 - i % 5));
    }
    const QString path = Pdf("book.pdf", pages);
    const QString other = Pdf("other.pdf", others);
    const QByteArray otherBytes = ReadFile(other);
    ASSERT_FALSE(otherBytes.isEmpty());

    // The pages the document gives unchanged, to compare with.
    const QString reference = m_dir.filePath(QStringLiteral("reference"));
    ASSERT_TRUE(QDir().mkpath(reference));
    WorkFolder referenceFolder(reference, 0);
    const IntakeReport whole = TakeInBatch({path}, m_settings, referenceFolder);
    ASSERT_EQ(whole.entries.size(), 1);
    ASSERT_EQ(whole.entries.at(0).pagesWritten.size(), 30);

    BatchOptions options;
    options.jobs = 1;
    // Called as pages are written; the size check lets the rewrite happen only when the entry
    // stands at two pages. The lambda returns void, as ASSERT requires, and a failed ASSERT leaves
    // the lambda but not the test.
    options.pageWritten = [&](const IntakeEntry& entry, const QString&) {
        if (entry.pagesWritten.size() != 2)
            return;
        // Opening the same path with Truncate replaces the content of the existing file instead of
        // putting a new file in its place. The new bytes are flushed when the QFile is destroyed
        // at the end of the callback.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(otherBytes), otherBytes.size());
    };
    const IntakeReport report = Take({path}, options);
    ASSERT_EQ(report.entries.size(), 1);
    const IntakeEntry& entry = report.entries.at(0);
    EXPECT_EQ(entry.refusal, IntakeRefusal::Damaged);
    EXPECT_TRUE(entry.error.contains("changed")) << entry.error.toStdString();
    // The exact number is left open: the two pages written before the change must be kept, and the
    // document must stop short of its end.
    ASSERT_GE(entry.pagesWritten.size(), 2);
    EXPECT_LT(entry.pagesWritten.size(), 30);
    for (qsizetype i = 0; i < entry.pagesWritten.size(); ++i) {
        QFile written(entry.pagesWritten.at(i));
        QFile expected(whole.entries.at(0).pagesWritten.at(i));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly) && expected.open(QIODevice::ReadOnly));
        // Comparing whole files with the reference shows a blank page, or a page of the other
        // document with a different bar count, even when the number of pages is plausible.
        EXPECT_EQ(written.readAll(), expected.readAll()) << "page " << i + 1;
    }
}

// Before, a page whose picture poppler could not decode came out white with no word of it.
TEST_F(DocumentIntakeTest, APdfPageDrawnWithErrorsIsKeptAndSaidToBeIncomplete)
{
    // The 12 bytes are the signature that opens a JPEG 2000 file, followed by 280 bytes of text.
    // The picture is thus recognisable by its start but cannot be decoded. The length is given
    // because the signature begins with zero bytes.
    const QString path = Bytes("broken.pdf", ImagePdf("/Width 200 /Height 200 /ColorSpace /DeviceGray "
                                                      "/BitsPerComponent 8 /Filter /JPXDecode",
                                                      QByteArray("\x00\x00\x00\x0cjP  \r\n\x87\n", 12) +
                                                          QByteArray("damaged").repeated(40)));
    const IntakeReport report = Take({path});
    ASSERT_EQ(report.entries.size(), 1);
    // Here Damaged comes together with a written page, unlike in
    // RefusedDocumentsWriteNothingAndSayWhy: a refusal alone does not mean that the entry has no
    // pages.
    EXPECT_EQ(report.entries.at(0).pagesWritten.size(), 1);
    EXPECT_EQ(report.entries.at(0).refusal, IntakeRefusal::Damaged);
    EXPECT_TRUE(report.entries.at(0).error.contains("drew with errors: a JPEG 2000 picture"))
        << report.entries.at(0).error.toStdString();
}

// Before, libarchive's words ran into the count: "... Unknown codec ID: 40109 3 of the 3 pages".
TEST_F(DocumentIntakeTest, TheSentencesAboutDamagedEntriesStayApart)
{
    const QString path = Archive("damaged.cbz", {{"p1.png", QByteArray("first ").repeated(4000)},
                                                 {"p2.png", QByteArray("second ").repeated(4000)}});
    QByteArray zip = ReadFile(path);
    // Visits the local header of each entry; the search resumes 4 bytes on so as not to find the
    // same signature again. A header has 30 fixed bytes and then the name, here 6 characters, so
    // offset 60 lies beyond both. Forty bytes replace forty, which keeps all later positions
    // valid.
    for (qsizetype at = zip.indexOf("PK\x03\x04"); at >= 0; at = zip.indexOf("PK\x03\x04", at + 4))
        zip.replace(at + 60, 40, QByteArray(40, '\x5a')); // inside each entry's compressed data
    ASSERT_TRUE(WriteFile(path, zip));
    const IntakeReport report = Take({path});
    ASSERT_EQ(report.entries.size(), 1);
    EXPECT_TRUE(report.entries.at(0).pagesWritten.isEmpty());
    const QString error = report.entries.at(0).error;
    const qsizetype count = error.indexOf(QLatin1String(" 2 of the 2 pages"));
    // Beyond finding the text, a position above 0 guarantees that there is a character at count -
    // 1 to look at. That character must be the full stop closing the sentence before the count.
    ASSERT_GT(count, 0) << error.toStdString();
    EXPECT_EQ(error.at(count - 1), u'.') << error.toStdString();
}

// Builds the smallest book the tests need: container.xml leads to book.opf, whose spine sets the
// reading order of cover, one, two. With protectedText an encryption.xml naming one.xhtml is
// added, while the chapter itself stays plain text, so the declaration is all that marks the book
// as protected.
QList<ArchiveFile> SmallEpub(bool protectedText)
{
    QImage cover(30, 40, QImage::Format_RGB32);
    // A new QImage has undefined pixels. Black also lets a test tell the cover from the white text
    // pages.
    cover.fill(Qt::black);
    // Only the opening of a chapter; each chapter below appends its text and the closing tags.
    const QByteArray page = "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><body>";
    QList<ArchiveFile> files = {
        {"mimetype", "application/epub+zip"},
        {"META-INF/container.xml",
         "<container xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles>"
         "<rootfile full-path=\"book.opf\"/></rootfiles></container>"},
        {"book.opf", "<package xmlns=\"http://www.idpf.org/2007/opf\"><manifest>"
                     "<item id=\"cover\" href=\"cover.png\" media-type=\"image/png\"/>"
                     "<item id=\"one\" href=\"one.xhtml\" media-type=\"application/xhtml+xml\"/>"
                     "<item id=\"two\" href=\"two.xhtml\" media-type=\"application/xhtml+xml\"/>"
                     "</manifest><spine><itemref idref=\"cover\"/><itemref idref=\"one\"/>"
                     "<itemref idref=\"two\"/></spine></package>"},
        {"cover.png", PngBytes(cover)},
        {"one.xhtml", page + "<h1>One</h1><p>The first chapter.</p></body></html>"},
        {"two.xhtml", page + "<h1>Two</h1><p>The second chapter.</p></body></html>"},
    };
    if (protectedText)
        files.append(
            ArchiveFile{"META-INF/encryption.xml",
                        "<encryption xmlns:enc=\"http://www.w3.org/2001/04/xmlenc#\"><enc:EncryptedData>"
                        "<enc:CipherData><enc:CipherReference URI=\"one.xhtml\"/></enc:CipherData>"
                        "</enc:EncryptedData></encryption>"});
    return files;
}

TEST_F(DocumentIntakeTest, AnEpubGivesItsCoverAndAPagePerChapterInOrder)
{
    const IntakeReport report = Take({Archive("book.epub", SmallEpub(false))});
    ASSERT_EQ(report.entries.size(), 1);
    const IntakeEntry& entry = report.entries.at(0);
    EXPECT_TRUE(entry.error.isEmpty()) << entry.error.toStdString();
    ASSERT_EQ(entry.pagesWritten.size(), 3);
    // The cover is drawn as a picture: a dark page; the chapters are text on white.
    EXPECT_LT(qGray(QImage(entry.pagesWritten.at(0)).pixel(300, 350)), 64);
    EXPECT_GT(qGray(QImage(entry.pagesWritten.at(1)).pixel(300, 350)), 192);
}

TEST_F(DocumentIntakeTest, WithoutChapterBreaksAnEpubsChaptersRunOn)
{
    BatchOptions options;
    options.processing.text.chapterBreaks = false;
    const IntakeReport report = Take({Archive("book.epub", SmallEpub(false))}, options);
    ASSERT_EQ(report.entries.size(), 1);
    EXPECT_TRUE(report.entries.at(0).error.isEmpty()) << report.entries.at(0).error.toStdString();
    // The cover, then both chapters on one page.
    EXPECT_EQ(report.entries.at(0).pagesWritten.size(), 2);
}

// Its text pages were cropped to their text and magnified, as a scan's margins are.
TEST_F(DocumentIntakeTest, AnEpubsTextPagesKeepThePageRuleWhateverThePictureProcessing)
{
    const QString book = Archive("book.epub", SmallEpub(false));
    const IntakeReport plain = Take({book});
    BatchOptions options;
    options.processing.crop = CropMode::Margins;
    // Cropping and gamma are both set to values that would visibly change a page treated as a
    // picture.
    options.processing.gamma = 2.0;
    const IntakeReport processed = Take({book}, options);
    ASSERT_EQ(plain.entries.at(0).pagesWritten.size(), 3);
    ASSERT_EQ(processed.entries.at(0).pagesWritten.size(), 3);
    // Starts at 1 because page 0 is the cover, a picture, which the processing is free to change.
    // The two text pages must match byte for byte.
    for (int page = 1; page < 3; ++page) {
        QFile before(plain.entries.at(0).pagesWritten.at(page));
        QFile after(processed.entries.at(0).pagesWritten.at(page));
        ASSERT_TRUE(before.open(QIODevice::ReadOnly) && after.open(QIODevice::ReadOnly));
        EXPECT_EQ(before.readAll(), after.readAll()) << page;
    }
}

TEST_F(DocumentIntakeTest, AProtectedEpubIsRefusedWithNothingWritten)
{
    const IntakeReport report = Take({Archive("drm.epub", SmallEpub(true))});
    ASSERT_EQ(report.entries.size(), 1);
    EXPECT_EQ(report.entries.at(0).refusal, IntakeRefusal::Protected);
    EXPECT_TRUE(report.entries.at(0).error.contains("DRM")) << report.entries.at(0).error.toStdString();
    // Only one chapter is declared encrypted, yet the whole book is refused: neither the cover nor
    // the second chapter may be written.
    EXPECT_TRUE(PagesInWork().isEmpty());
}

TEST_F(DocumentIntakeTest, AFolderIsTakenAsItsFilesInItsPlace)
{
    // Creates scans along with its subfolder, which the calls to Bytes below depend on.
    ASSERT_TRUE(QDir().mkpath(Source("scans/sub")));
    Bytes("scans/p10.png", Png(10));
    Bytes("scans/p2.png", Png(2));
    Bytes("scans/notes.txt", "a line\n");
    Bytes("scans/.hidden.png", Png(3));
    Bytes("scans/sub/deep.png", Png(4));
    const IntakeReport report = Take({Bytes("z.png", Png(7)), Source("scans"), Bytes("a.png", Png(8))});

    QStringList taken;
    for (const IntakeEntry& entry : report.entries) {
        taken.append(QDir(m_in).relativeFilePath(entry.sourcePath));
        EXPECT_TRUE(entry.error.isEmpty()) << entry.error.toStdString();
    }
    // The folder's files stand where its name sorts, between a.png and z.png. Inside it the order
    // goes character by character, so p10 comes before p2. The hidden file and the content of the
    // subfolder are left out, and the text file is taken like the pictures, one page for each of
    // the five.
    EXPECT_EQ(taken, QStringList({"a.png", "scans/notes.txt", "scans/p10.png", "scans/p2.png", "z.png"}));
    EXPECT_EQ(report.listing.pageCounter, 5);
}

TEST_F(DocumentIntakeTest, AnEmptyFolderGivesNothingAndIsNamed)
{
    // The folder is not literally empty: it holds a subfolder and a hidden file, neither of which
    // counts as something to take.
    ASSERT_TRUE(QDir().mkpath(Source("empty/only-a-subfolder")));
    Bytes("empty/.hidden", "x");
    const IntakeReport report = Take({Source("empty"), Bytes("a.png", Png(8))});
    ASSERT_EQ(report.entries.size(), 2);
    // The folder has an entry of its own, second because "a.png" sorts before "empty". Its refusal
    // does not keep the picture from being taken.
    EXPECT_EQ(report.entries.at(1).sourcePath, Source("empty"));
    EXPECT_EQ(report.entries.at(1).refusal, IntakeRefusal::Folder);
    EXPECT_TRUE(report.entries.at(1).error.contains(Source("empty")));
    EXPECT_TRUE(report.entries.at(1).pagesWritten.isEmpty());
    EXPECT_EQ(report.entries.at(0).pagesWritten.size(), 1);
}

} // namespace
