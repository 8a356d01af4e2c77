// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the built inkferry-pages add on documents, archives and folders, as a user would.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>

#include "testsupport/CompanionRunner.h"
#include "testsupport/DocumentFixtures.h"
#include "testsupport/HeavyPdfFixture.h"
#include "testsupport/TestFiles.h"
#include "testsupport/TextPdfFixture.h"

namespace {

// Runs the built add command on generated PDFs, archives, pictures, an EPUB and a folder, and
// judges it by exit code, printed page paths, stderr and the files written. Add puts the command
// and the fixture's work folder ahead of a test's own arguments, and Page gives the path expected
// for a page number. Runs within a test mostly share that folder and the numbering goes on from
// run to run, so the order of the Add calls decides which number belongs to which run. Tests that
// need a signal, a changed environment or a memory limit set up their own process or runner.
const QSizeF kA4(595.276, 841.89);

// The square covers 200 to 400 across and 320 to 520 down on a page of about 595 by 842, so it
// sits almost in the middle with white on all sides.
PdfPage SquarePage()
{
    // A third of the page wide: small enough to leave margins, large enough to be magnified to fill.
    return {kA4, [](QPainter& painter) { painter.fillRect(QRectF(200, 320, 200, 200), Qt::black); }};
}

// SetUp makes the input folder but not the work folder, which is left to the command.
class AddDocumentsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(m_in));
    }

    QString In(const QString& name) const { return m_in + u'/' + name; }
    // Repeats the same page, so documents made here differ only in their page count. A failed
    // write is recorded as a test failure, but the path is still returned and the test goes on.
    QString Pdf(const QString& name, int pages) const
    {
        EXPECT_TRUE(WritePdf(In(name), QList<PdfPage>(pages, SquarePage())));
        return In(name);
    }
    // Numbers are padded to five digits: Page(3) is 00003.bmp in the work folder.
    QString Page(int number) const
    {
        return m_work + QStringLiteral("/%1.bmp").arg(number, 5, 10, QLatin1Char('0'));
    }
    // Prepending runs backwards, so the last one comes first: {pdf} becomes add --work WORK pdf.
    // Options of a test therefore stand after --work and before its files, in the order given.
    CompanionRun Add(QStringList arguments) const
    {
        arguments.prepend(m_work);
        arguments.prepend("--work");
        arguments.prepend("add");
        return m_runner.Run(arguments);
    }

    // Must stay the first member, since the initialisers below take their paths from it.
    QTemporaryDir m_dir;
    QString m_in = m_dir.filePath("in");
    QString m_work = m_dir.filePath("work");
    CompanionRunner m_runner{m_dir.filePath("home")};
};

TEST_F(AddDocumentsTest, APdfGivesAPagePerPageInOrder)
{
    const CompanionRun run = Add({Pdf("doc.pdf", 3)});
    EXPECT_EQ(run.exitCode, 0) << run.Err().toStdString();
    EXPECT_EQ(run.OutLines(), QStringList({Page(1), Page(2), Page(3)}));
}

TEST_F(AddDocumentsTest, PagesTakesARangeAndARangeOutsideIsAUsageErrorThatWritesNothing)
{
    const QString pdf = Pdf("doc.pdf", 5);
    // "2-3,5" picks pages 2, 3 and 5, hence three lines from a document of five pages.
    const CompanionRun range = Add({"--pages", "2-3,5", pdf});
    EXPECT_EQ(range.exitCode, 0) << range.Err().toStdString();
    EXPECT_EQ(range.OutLines().size(), 3);

    // The shared work folder already holds the three pages of the run above, so the check that
    // nothing is written needs an empty folder of its own.
    QTemporaryDir other;
    // Pages 4 and 5 exist and 6 does not: a range that is only partly outside is refused whole,
    // not shortened.
    const CompanionRun outside = m_runner.Run({"add", "--work", other.path(), "--pages", "4-6", pdf});
    EXPECT_EQ(outside.exitCode, 2);
    EXPECT_TRUE(outside.Err().contains("5 pages")) << outside.Err().toStdString();
    EXPECT_TRUE(outside.OutLines().isEmpty());
    EXPECT_TRUE(FileNames(other.path()).isEmpty());

    const CompanionRun syntax = Add({"--pages", "3-", pdf});
    EXPECT_EQ(syntax.exitCode, 2);
    // --pages selects pages of documents, so with only a picture named it is a usage error. The
    // picture is never created; the test needs just its name.
    const CompanionRun noDocument = Add({"--pages", "1", In("picture.png")});
    EXPECT_EQ(noDocument.exitCode, 2);
}

TEST_F(AddDocumentsTest, KeepMarginsDrawsThePageWhole)
{
    const QString pdf = Pdf("doc.pdf", 1);
    // Both runs write to the same folder: the trimmed page becomes number 1 and the one with
    // margins number 2.
    ASSERT_EQ(Add({pdf}).exitCode, 0);
    ASSERT_EQ(Add({"--keep-margins", pdf}).exitCode, 0);
    // Trimmed, the square fills the page; kept, the page is mostly margin.
    EXPECT_LT(qGray(QImage(Page(1)).pixel(300, 100)), 64);
    EXPECT_GT(qGray(QImage(Page(2)).pixel(300, 100)), 192);
}

// libheif (with the codecs it loads) and libarchive are opened only for their own kinds of file:
// every other start is spared them. The loader's own account (LD_DEBUG=files) says what a run
// loaded.
TEST_F(AddDocumentsTest, TheLibrariesOfHeifAndArchivesAreLoadedOnlyForThem)
{
    const QImage photo = QImage(64, 48, QImage::Format_RGB32);
    const QByteArray heic = HeifBytes(photo, false);
    if (heic.isEmpty())
        GTEST_SKIP() << "libheif has no HEVC encoder here";
    ASSERT_TRUE(WriteFile(In("photo.heic"), heic));
    ASSERT_TRUE(WriteFile(In("photo.png"), PngBytes(photo)));
    ASSERT_TRUE(WriteArchive(In("book.cbz"), "zip", {{"p1.png", PngBytes(photo)}}));
    // A runner of its own keeps the loader's messages out of the fixture's runner. The loader
    // writes them to stderr, which is why the checks below search run.err.
    CompanionRunner runner(m_dir.filePath("home"));
    runner.environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    struct Case {
        const char* file;
        bool heif;
        bool archive;
    };
    // The PNG is the control case that must load neither library; the other two must each load
    // their own and not the other's.
    for (const Case& c :
         {Case{"photo.png", false, false}, Case{"photo.heic", true, false}, Case{"book.cbz", false, true}}) {
        const CompanionRun run = runner.Run({"add", "--work", m_work, In(c.file)});
        EXPECT_EQ(run.exitCode, 0) << c.file;
        // The searched name stops at ".so", so it matches whatever version number follows.
        EXPECT_EQ(run.err.contains("file=libheif.so"), c.heif) << c.file;
        EXPECT_EQ(run.err.contains("file=libarchive.so"), c.archive) << c.file;
    }
    // Three runs of one page each, numbered on in the same folder.
    EXPECT_EQ(FileNames(m_work), QStringList({"00001.bmp", "00002.bmp", "00003.bmp"}));
}

TEST_F(AddDocumentsTest, AnArchiveNamesWhatItSkipped)
{
    const QByteArray png = PngBytes(QImage(20, 30, QImage::Format_RGB32));
    // Two entries are pictures and the third is not, so two pages are expected. The skipped entry
    // is named on stderr and leaves the exit code at 0.
    ASSERT_TRUE(
        WriteArchive(In("book.cbz"), "zip", {{"p10.png", png}, {"p2.png", png}, {"ComicInfo.xml", "<x/>"}}));
    const CompanionRun run = Add({In("book.cbz")});
    EXPECT_EQ(run.exitCode, 0) << run.Err().toStdString();
    EXPECT_EQ(run.OutLines(), QStringList({Page(1), Page(2)}));
    EXPECT_TRUE(run.Err().contains("ComicInfo.xml")) << run.Err().toStdString();
}

// Before, every one of them was named on one line.
TEST_F(AddDocumentsTest, AnArchiveThatSkipsThousandsNamesAFewAndCountsTheRest)
{
    // One real picture lets the run succeed, so that the skipped entries are a remark and not a
    // failure.
    QList<ArchiveFile> files{{"p1.png", PngBytes(QImage(20, 30, QImage::Format_RGB32))}};
    for (int i = 0; i < 3000; ++i)
        files.append({QStringLiteral("note%1.xml").arg(i, 4, 10, QLatin1Char('0')), "<x/>"});
    ASSERT_TRUE(WriteArchive(In("book.cbz"), "zip", files));
    const CompanionRun run = Add({In("book.cbz")});
    EXPECT_EQ(run.exitCode, 0) << run.Err().left(500).toStdString();
    EXPECT_TRUE(run.Err().contains("note0000.xml, note0001.xml")) << run.Err().left(500).toStdString();
    // Ten names, note0000 to note0009, are written out and the rest counted: 3000 - 10 = 2990.
    EXPECT_TRUE(run.Err().contains("note0009.xml and 2990 more")) << run.Err().left(500).toStdString();
    EXPECT_FALSE(run.Err().contains("note0010.xml"));
    // Bounds the whole of stderr, so a long list in some other form would fail as well.
    EXPECT_LT(run.Err().size(), 600);
}

TEST_F(AddDocumentsTest, RefusedDocumentsAreNamedAndWriteNothing)
{
    ASSERT_TRUE(WriteFile(In("locked.pdf"), LockedPdf()));
    // Starts with a PDF header but has no objects or trailer after it, so it cannot be opened as a
    // document.
    ASSERT_TRUE(WriteFile(In("cut.pdf"), "%PDF-1.4\nnot the rest"));
    // Both files go into one run, and stderr has to account for each of them.
    const CompanionRun run = Add({In("locked.pdf"), In("cut.pdf")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.OutLines().isEmpty());
    EXPECT_TRUE(run.Err().contains("password")) << run.Err().toStdString();
    EXPECT_TRUE(run.Err().contains("cut.pdf")) << run.Err().toStdString();
    EXPECT_TRUE(FileNames(m_work).isEmpty());
}

TEST_F(AddDocumentsTest, AFolderIsTakenAsItsFiles)
{
    ASSERT_TRUE(QDir().mkpath(In("scans/deeper")));
    const QImage picture(20, 30, QImage::Format_RGB32);
    ASSERT_TRUE(picture.save(In("scans/b.png")));
    ASSERT_TRUE(picture.save(In("scans/a.png")));
    ASSERT_TRUE(picture.save(In("scans/deeper/c.png")));
    ASSERT_TRUE(WriteFile(In("scans/notes.txt"), "some text\n"));
    const CompanionRun run = Add({In("scans")});
    EXPECT_EQ(run.exitCode, 0) << run.Err().toStdString();
    // Four files lie below the folder but three pages are expected, so one file gives none. The
    // paths carry only numbers, so this check does not tell which file that is.
    EXPECT_EQ(run.OutLines(), QStringList({Page(1), Page(2), Page(3)}));
}

// Before, a page of nested forms held the run for minutes whatever the user pressed: poppler
// does not ask whether to stop while it is inside a form.
TEST_F(AddDocumentsTest, SigintStopsAPageThatTakesLongToDraw)
{
    ASSERT_TRUE(WriteFile(In("forms.pdf"), NestedFormsPdf(9, 10)));
    QProcess process;
    process.setProgram(CompanionPath());
    process.setArguments({"add", "--work", m_work, In("forms.pdf")});
    process.start();
    ASSERT_TRUE(process.waitForStarted());
    // Used as a pause of up to half a second. It returns early if the process ends, which the next
    // assertion then reports.
    process.waitForFinished(500); // drawing by now
    ASSERT_EQ(process.state(), QProcess::Running);
    ::kill(pid_t(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(kCompanionTimeoutMs));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    // 128 plus SIGINT's number 2; together with NormalExit it shows that the command ended itself.
    EXPECT_EQ(process.exitCode(), 130);
    EXPECT_TRUE(FileNames(m_work).isEmpty());
}

// Before, every worker and every page helper decoded a picture of its own: three archives of
// four 40-megapixel pictures held 1.6 GB at once with --jobs 6 and, under a 1 GB limit, most of
// their pages were refused. The batch now holds decoded pictures within one budget (512 MB),
// whatever the jobs and sources. Counted in address space, in a child with a limit: thread
// arenas are kept to two so that only the pictures count.
TEST_F(AddDocumentsTest, DecodedPicturesShareOneBudgetWhateverTheJobs)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
    // Decoded, one picture takes 8000 x 5000 x 3 = 120,000,000 bytes. All twelve at once would
    // need 1.44 GB, more than the limit set below.
    QImage picture(8000, 5000, QImage::Format_RGB888);
    picture.fill(qRgb(150, 150, 150));
    const QByteArray png = PngBytes(picture);
    // Frees the test's own decoded copy before the child is started; only the PNG bytes are still
    // needed.
    picture = QImage();
    QStringList books;
    for (const char* name : {"a.cbz", "b.cbz", "c.cbz"}) {
        ASSERT_TRUE(WriteArchive(In(name), "zip",
                                 {{"p1.png", png}, {"p2.png", png}, {"p3.png", png}, {"p4.png", png}}));
        books << In(name);
    }
    CompanionRunner limited(m_dir.filePath("home"));
    limited.environment.insert("MALLOC_ARENA_MAX", "2");
    // The limit is 1000 MiB of address space. Soft and hard limits are equal, so the soft one
    // cannot be raised on its own.
    limited.childSetup = [] {
        const rlimit limit{1000ul << 20, 1000ul << 20};
        ::setrlimit(RLIMIT_AS, &limit);
    };
    const CompanionRun run = limited.Run(QStringList{"add", "--work", m_work, "--jobs", "6"} + books);
    EXPECT_EQ(run.exitCode, 0) << run.Err().toStdString();
    // Three archives of four pictures: all twelve pages must come out, so none may be refused for
    // lack of memory.
    EXPECT_EQ(run.OutLines().size(), 12) << run.Err().toStdString();
}

TEST_F(AddDocumentsTest, ReflowSetsAPdfsTextAsTextPagesWhenAskedByFlagOrFile)
{
    TextPdfLayout layout;
    layout.columns = 1;
    layout.page = kA4;
    for (int i = 0; i < 3; ++i)
        layout.paragraphs.append(QStringLiteral("A paragraph of a paper set on a page far larger than the "
                                                "device's, so that its text is better set anew."));
    ASSERT_TRUE(WritePdf(In("paper.pdf"), TextPdfPages(layout)));

    const CompanionRun drawn = Add({In("paper.pdf")});
    EXPECT_EQ(drawn.exitCode, 0) << drawn.Err().toStdString();
    ASSERT_EQ(drawn.OutLines(), QStringList{Page(1)});
    const CompanionRun reflowed = Add({"--reflow", In("paper.pdf")});
    EXPECT_EQ(reflowed.exitCode, 0) << reflowed.Err().toStdString();
    ASSERT_EQ(reflowed.OutLines(), QStringList{Page(2)});
    QFile drawnPage(Page(1)), reflowedPage(Page(2));
    ASSERT_TRUE(drawnPage.open(QIODevice::ReadOnly) && reflowedPage.open(QIODevice::ReadOnly));
    // Only a difference is asked for here; it shows that the flag had an effect and makes the
    // comparisons further down meaningful.
    EXPECT_NE(drawnPage.readAll(), reflowedPage.readAll());

    // The options file's choice needs fonts as the flag does; --no-reflow overrides it.
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath("home/config/Vellumo")));
    // Written only after the first two runs, which therefore worked without it. It lies below the
    // home folder given to m_runner, so that runner's later runs pick it up.
    QFile options(m_dir.filePath("home/config/Vellumo/inkferry.conf"));
    ASSERT_TRUE(options.open(QIODevice::WriteOnly));
    options.write("[processing]\nreflow=true\n");
    options.close();
    const CompanionRun byFile = Add({In("paper.pdf")});
    EXPECT_EQ(byFile.exitCode, 0) << byFile.Err().toStdString();
    ASSERT_EQ(byFile.OutLines(), QStringList{Page(3)});
    const CompanionRun notReflowed = Add({"--no-reflow", In("paper.pdf")});
    ASSERT_EQ(notReflowed.OutLines(), QStringList{Page(4)});
    QFile fileReflowed(Page(3)), flagDrawn(Page(4));
    ASSERT_TRUE(fileReflowed.open(QIODevice::ReadOnly) && flagDrawn.open(QIODevice::ReadOnly));
    // Both files were read to their end above; without going back to the start, readAll would
    // return nothing and the comparisons would fail.
    drawnPage.seek(0);
    reflowedPage.seek(0);
    // Page 3, made by the options file, must equal page 2, made by the flag; page 4, where the
    // flag overrides the file, must equal the drawn page 1.
    EXPECT_EQ(fileReflowed.readAll(), reflowedPage.readAll());
    EXPECT_EQ(flagDrawn.readAll(), drawnPage.readAll());

    // Contradicting flags are refused as a usage error; the later one does not simply win.
    const CompanionRun both = Add({"--reflow", "--no-reflow", In("paper.pdf")});
    EXPECT_EQ(both.exitCode, 2);
    EXPECT_TRUE(both.OutLines().isEmpty());
}

// An EPUB alone once aborted: its text needs fonts, and only text files were given them.
TEST_F(AddDocumentsTest, AnEpubGivesAPagePerChapterUnlessChapterBreaksAreOff)
{
    const QByteArray page = "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><body>";
    // The spine lists a single file, so the breaks must come from the headings inside it: the text
    // before the h1, the h1 part and the h2 part make three pages.
    ASSERT_TRUE(WriteArchive(
        In("book.epub"), "zip",
        {{"mimetype", "application/epub+zip"},
         {"META-INF/container.xml", "<container xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
                                    "<rootfiles><rootfile full-path=\"book.opf\"/></rootfiles></container>"},
         {"book.opf", "<package xmlns=\"http://www.idpf.org/2007/opf\"><manifest>"
                      "<item id=\"one\" href=\"one.xhtml\" media-type=\"application/xhtml+xml\"/>"
                      "</manifest><spine><itemref idref=\"one\"/></spine></package>"},
         {"one.xhtml", page + "<p>Before.</p><h1>One</h1><p>The first.</p><h2>Two</h2><p>The second.</p>"
                              "</body></html>"}}));
    const CompanionRun chapters = Add({In("book.epub")});
    EXPECT_EQ(chapters.exitCode, 0) << chapters.Err().toStdString();
    EXPECT_EQ(chapters.OutLines(), QStringList({Page(1), Page(2), Page(3)}));
    // Without breaks the whole text fits on one page, which takes number 4 after the three above.
    const CompanionRun runOn = Add({"--no-chapter-breaks", In("book.epub")});
    EXPECT_EQ(runOn.exitCode, 0) << runOn.Err().toStdString();
    EXPECT_EQ(runOn.OutLines(), QStringList{Page(4)});
    // Naming the default gives the same three pages as the run without a flag, now numbered 5 to
    // 7.
    const CompanionRun named = Add({"--chapter-breaks", In("book.epub")});
    EXPECT_EQ(named.OutLines(), QStringList({Page(5), Page(6), Page(7)}));
    const CompanionRun both = Add({"--chapter-breaks", "--no-chapter-breaks", In("book.epub")});
    EXPECT_EQ(both.exitCode, 2);
}

TEST_F(AddDocumentsTest, HelpListsTheNewInputsAndOptions)
{
    const CompanionRun run = m_runner.Run({"add", "--help"});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* text : {"--keep-margins", "--pages", "*.pdf", "*.cbz", "*.heic", "folder", "--reflow",
                             "*.epub", "--chapter-breaks", "--no-chapter-breaks"})
        EXPECT_TRUE(run.Out().contains(QLatin1String(text))) << text;
}

} // namespace
