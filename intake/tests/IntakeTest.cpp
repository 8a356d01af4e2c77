// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <atomic>

#include "convert/PageConverter.h"
#include "intake/BatchIntake.h"
#include "intake/IntakeLeftovers.h"
#include "intake/IntakeRouting.h"
#include "intake/PastedIntake.h"
#include "pagefolder/PageListing.h"
#include "settings/PageSettings.h"
#include "testsupport/FileSizeLimit.h"

namespace {

// Checks how dropped files and pasted text or images become numbered pages in a work folder. The
// route table tests RouteOf alone; the other tests run a batch or a paste against a WorkFolder and
// read the result from the returned entries, the page files on disk and the folder's page counter.
// The counter is the state that links successive calls: a page takes the next number, and a failed
// source takes none. IntakeTest gives each test its own source and work folders, and checks at the
// end that no temporary file remains.
struct RouteCase {
    const char* path;
    IntakeRoute route;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of RouteCase.
// Without it a failure would print the struct's raw bytes, pointer value included, instead of the
// path.
void PrintTo(const RouteCase& c, std::ostream* out)
{
    *out << c.path;
}

class RouteOfTest : public ::testing::TestWithParam<RouteCase> {};

TEST_P(RouteOfTest, Route)
{
    EXPECT_EQ(RouteOf(QString::fromUtf8(GetParam().path)), GetParam().route) << GetParam().path;
}

// The extension is what follows the last dot of the whole path, slashes included, and case does
// not count. So "/in/book.pdf/scan" has the extension "pdf/scan" and is no document, "/in/a." has
// an empty extension and is still a picture, and only a path with no dot at all is skipped.
INSTANTIATE_TEST_SUITE_P(
    Extensions, RouteOfTest,
    ::testing::Values(
        RouteCase{"/in/a.txt", IntakeRoute::Text}, RouteCase{"/in/readme.TXT", IntakeRoute::Text},
        RouteCase{"/in/a.TxT", IntakeRoute::Text}, RouteCase{"/in/a.png.txt", IntakeRoute::Text},
        RouteCase{"/in/notes.text", IntakeRoute::Picture}, RouteCase{"/in/a.txt.png", IntakeRoute::Picture},
        RouteCase{"/in/my.docs/scan", IntakeRoute::Picture}, // extension "docs/scan"
        RouteCase{"/in/docs/scan", IntakeRoute::Skipped}, RouteCase{"/in/a.", IntakeRoute::Picture},
        RouteCase{"/in/book.PDF", IntakeRoute::Document}, RouteCase{"/in/vol1.cbz", IntakeRoute::Document},
        RouteCase{"/in/photo.heic", IntakeRoute::Document}, RouteCase{"/in/book.pdf.txt", IntakeRoute::Text},
        RouteCase{"/in/book.pdf/scan", IntakeRoute::Picture})); // a folder named like a document

class IntakeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests may rely on both
        // folders being there.
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(m_work));
        ASSERT_TRUE(QDir().mkpath(m_in));
    }

    // Hidden and system entries are listed too, and folders as well as files. A test that itself
    // makes an entry starting with "~" in the work folder must remove it before it ends.
    void TearDown() override
    {
        // Whatever happened, no temporary file is left behind.
        EXPECT_TRUE(QDir(m_work).entryList({"~*"}, QDir::AllEntries | QDir::Hidden | QDir::System).isEmpty());
    }

    // Only builds the path; nothing is created. Tests use it to compare an entry's sourcePath.
    QString Source(const QString& name) const { return m_in + u'/' + name; }

    // The file is closed, and so flushed, when the local QFile goes at the return, before the
    // caller can use the path. EXPECT is used because gtest's ASSERT macros need a function
    // returning void.
    QString WriteFile(const QString& name, const QByteArray& bytes) const
    {
        QFile file(Source(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return Source(name);
    }

    // A small asymmetric picture: red on blue with one green corner.
    static QImage Picture()
    {
        QImage image(7, 5, QImage::Format_RGB32);
        image.fill(qRgb(0, 0, 255));
        image.setPixel(1, 1, qRgb(255, 0, 0));
        image.setPixel(6, 4, qRgb(0, 255, 0));
        return image;
    }

    // QImage picks the format from the suffix, so "c.jpg" is written as a JPEG and "b.png" as a
    // PNG.
    QString WritePicture(const QString& name) const
    {
        EXPECT_TRUE(Picture().save(Source(name)));
        return Source(name);
    }

    QString WriteText(const QString& name, int lines) const
    {
        return WriteFile(name, QByteArray("line\n").repeated(lines));
    }

    // The folder path's page file names, dropping the folder.
    QStringList Names(const QStringList& paths) const
    {
        QStringList names;
        for (const QString& path : paths) {
            // A page written outside the work folder fails here, before the fixed-length cut below
            // would give a misleading name.
            EXPECT_TRUE(path.startsWith(m_work + u'/')) << path.toStdString();
            names.append(path.mid(m_work.size() + 1));
        }
        return names;
    }

    // Makes empty files named like pages, from 00001.bmp up to count. An ASSERT failing here
    // returns from this helper only, not from the calling test.
    void MakeExistingPages(int count) const
    {
        for (int i = 1; i <= count; ++i) {
            // Pads to five digits in base 10 with zeros: 4 gives "00004.bmp".
            QFile file(m_work + QStringLiteral("/%1.bmp").arg(i, 5, 10, QLatin1Char('0')));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }

    // Must be declared before m_work and m_in: members are initialized in order of declaration,
    // and both paths are built from it.
    QTemporaryDir m_dir;
    QString m_work = m_dir.filePath(QStringLiteral("work"));
    QString m_in = m_dir.filePath(QStringLiteral("in"));
    PageSettings m_settings = DefaultPageSettings();
};

// The paths are given as c, a, b and the entries come back as a, b, c. With four pages there
// already, the 69 lines of a.txt fill pages 5 to 7, b.png takes 8 and c.jpg takes 9.
TEST_F(IntakeTest, MixedDropIsNumberedInNameOrder)
{
    MakeExistingPages(4);
    const QStringList paths{WritePicture("c.jpg"), WriteText("a.txt", 69), WritePicture("b.png")};
    // The second argument is the number of the last page in use, so the first new page is
    // 00005.bmp.
    WorkFolder folder(m_work, 4);

    const IntakeReport report = TakeInBatch(paths, m_settings, folder);

    ASSERT_EQ(report.entries.size(), 3);
    EXPECT_EQ(report.entries[0].sourcePath, Source("a.txt"));
    EXPECT_EQ(report.entries[0].route, IntakeRoute::Text);
    EXPECT_EQ(Names(report.entries[0].pagesWritten), (QStringList{"00005.bmp", "00006.bmp", "00007.bmp"}));
    EXPECT_EQ(report.entries[1].route, IntakeRoute::Picture);
    EXPECT_EQ(Names(report.entries[1].pagesWritten), QStringList{"00008.bmp"});
    EXPECT_EQ(Names(report.entries[2].pagesWritten), QStringList{"00009.bmp"});
    for (const IntakeEntry& entry : report.entries)
        EXPECT_TRUE(entry.error.isEmpty()) << entry.error.toStdString();
    // Four pages from before and five new ones: the listing covers the whole folder, not just this
    // batch.
    EXPECT_EQ(report.listing.names.size(), 9);
    EXPECT_EQ(report.listing.pageCounter, 9);
    EXPECT_EQ(folder.PageCounter(), 9);
}

// The text takes pages 5 to 7 and b.png fails, so c.jpg gets 8: numbers stay without a gap, and
// the failure stays in its own entry without ending the batch.
TEST_F(IntakeTest, UnreadablePictureTakesNoNumber)
{
    MakeExistingPages(4);
    const QStringList paths{WriteText("a.txt", 69), WriteFile("b.png", "not a picture"),
                            WritePicture("c.jpg")};
    WorkFolder folder(m_work, 4);

    const IntakeReport report = TakeInBatch(paths, m_settings, folder);

    ASSERT_EQ(report.entries.size(), 3);
    EXPECT_TRUE(report.entries[1].pagesWritten.isEmpty());
    EXPECT_FALSE(report.entries[1].error.isEmpty());
    EXPECT_EQ(Names(report.entries[2].pagesWritten), QStringList{"00008.bmp"});
    EXPECT_EQ(folder.PageCounter(), 8);
}

// 'B' is 0x42 and 'a' is 0x61, so B.png is page 1 although it was given second. A sort that
// ignored case would swap them.
TEST_F(IntakeTest, OrderIsByCharacterCodeSoCapitalsComeFirst)
{
    const QStringList paths{WritePicture("a.png"), WritePicture("B.png")};
    WorkFolder folder(m_work);
    const IntakeReport report = TakeInBatch(paths, m_settings, folder);
    ASSERT_EQ(report.entries.size(), 2);
    EXPECT_EQ(report.entries[0].sourcePath, Source("B.png"));
    EXPECT_EQ(Names(report.entries[0].pagesWritten), QStringList{"00001.bmp"});
    EXPECT_EQ(Names(report.entries[1].pagesWritten), QStringList{"00002.bmp"});
}

TEST_F(IntakeTest, PathsWithoutAPictureOrExtensionGiveNothing)
{
    // A real picture whose path has no dot at all is skipped; a ".text" goes to the converter.
    const QString noDot = m_dir.filePath("scan");
    // The route is taken from the whole path, so a dot in the temporary folder's own path would
    // give the file an extension and the Skipped case could not be shown.
    if (noDot.contains(u'.'))
        GTEST_SKIP() << "the temporary folder's path has a dot";
    // The format is named because the path has no suffix for QImage to choose one from.
    ASSERT_TRUE(Picture().save(noDot, "PNG"));
    const QStringList paths{WriteFile("notes.text", "hello"), noDot, WritePicture("ok.png"), QString()};
    WorkFolder folder(m_work);

    const IntakeReport report = TakeInBatch(paths, m_settings, folder);

    // Sorted: ".../in/notes.text", ".../in/ok.png", ".../scan"; the empty path is left out.
    ASSERT_EQ(report.entries.size(), 3);
    EXPECT_EQ(report.entries[0].route, IntakeRoute::Picture);
    EXPECT_TRUE(report.entries[0].pagesWritten.isEmpty());
    EXPECT_FALSE(report.entries[0].error.isEmpty());
    // ok.png takes 00001.bmp: the failure before it used up no number.
    EXPECT_EQ(Names(report.entries[1].pagesWritten), QStringList{"00001.bmp"});
    EXPECT_EQ(report.entries[2].sourcePath, noDot);
    EXPECT_EQ(report.entries[2].route, IntakeRoute::Skipped);
    EXPECT_TRUE(report.entries[2].pagesWritten.isEmpty());
    EXPECT_FALSE(report.entries[2].error.isEmpty());
    EXPECT_EQ(folder.PageCounter(), 1);
}

TEST_F(IntakeTest, PicturesAfterTheLastPageOnDisk)
{
    MakeExistingPages(10);
    // The counter comes from the listing here, as 10, rather than being written out by the test.
    WorkFolder folder(m_work, ListPages(m_work).pageCounter);
    // The source's own name looks like page 3, yet has no say in the number: the page becomes
    // 00011.bmp.
    const IntakeReport report = TakeInBatch({WritePicture("00003.png")}, m_settings, folder);
    ASSERT_EQ(report.entries.size(), 1);
    EXPECT_EQ(Names(report.entries[0].pagesWritten), QStringList{"00011.bmp"});
}

TEST_F(IntakeTest, ProgressAfterEachEntry)
{
    QList<std::pair<int, int>> calls;
    WorkFolder folder(m_work);
    BatchOptions options;
    options.progress = [&](const BatchProgress& step) {
        // Repeated reports with the same filesDone are folded into one, so the test fixes the
        // steps 0, 1, 2 but not how often progress is called between them.
        if (calls.isEmpty() || calls.back().first != step.filesDone)
            calls.append({step.filesDone, step.fileCount});
    };
    TakeInBatch({WritePicture("x.png"), WritePicture("y.png")}, m_settings, folder, options);
    EXPECT_EQ(calls, (QList<std::pair<int, int>>{{0, 2}, {1, 2}, {2, 2}}));
}

// A page of the folder, written never over a file, is the very page `convert SOURCE PAGE` writes,
// and as readable as the user's other new files.
TEST_F(IntakeTest, APageOfTheFolderIsTheConvertersPage)
{
    const QString picture = WritePicture("p.png");
    WorkFolder folder(m_work);
    // Both passes use the same work folder, so the second page takes the next number and does not
    // replace the first.
    for (const int dither : {0, 1}) {
        m_settings.Dither = dither;
        const IntakeReport report = TakeInBatch({picture}, m_settings, folder);
        // value(0) gives a default entry when the list is empty, so a missing entry fails this
        // check instead of indexing out of range.
        ASSERT_EQ(report.entries.value(0).pagesWritten.size(), 1);
        const QString taken = report.entries[0].pagesWritten[0];
        // Lies outside the work folder, so the converter's copy cannot be mistaken for a page of
        // it.
        const QString converted = m_dir.filePath(QStringLiteral("converted%1.bmp").arg(dither));
        ASSERT_TRUE(ConvertPicture(picture, converted, dither).Written());
        QFile first(taken), second(converted);
        ASSERT_TRUE(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
        EXPECT_EQ(first.readAll(), second.readAll()) << dither;
        EXPECT_EQ(QFileInfo(taken).permissions(), QFileInfo(converted).permissions());
    }
}

TEST_F(IntakeTest, PastedTextBecomesTheSamePagesAsTheFile)
{
    const QString text = QString::fromUtf8("\uFEFF貼り付け\tpaste\nsecond line\n");
    WorkFolder folder(m_work);
    const IntakeReport report = TakeInPastedTextAsBatch(text, m_settings, folder, {});
    ASSERT_EQ(report.entries.size(), 1);
    const IntakeEntry& pasted = report.entries[0];
    EXPECT_EQ(pasted.route, IntakeRoute::Text);
    ASSERT_EQ(Names(pasted.pagesWritten), QStringList{"00001.bmp"});

    // The same text dropped as a file whose leading U+FEFF survives: written with a mark first.
    const IntakeReport dropped =
        TakeInBatch({WriteFile("same.txt", QByteArray("\xEF\xBB\xBF") + text.toUtf8())}, m_settings, folder);
    ASSERT_EQ(dropped.entries.size(), 1);
    // The same WorkFolder is used for both calls, so the file's page follows the pasted one as
    // number 2 and both remain on disk to be compared.
    ASSERT_EQ(Names(dropped.entries[0].pagesWritten), QStringList{"00002.bmp"});
    QFile first(m_work + "/00001.bmp"), second(m_work + "/00002.bmp");
    ASSERT_TRUE(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), second.readAll());
}

TEST_F(IntakeTest, PastedTextTakenAsABatchGivesTheSamePagesAndCanBeStopped)
{
    const QString text = QString::fromUtf8("貼り付け\tpaste\n") + QStringLiteral("line\n").repeated(200);
    WorkFolder folder(m_work);
    // The same text dropped as a file.
    const IntakeReport fromFile =
        TakeInBatch({WriteFile("same.txt", QByteArray("\xEF\xBB\xBF") + text.toUtf8())}, m_settings, folder);
    ASSERT_EQ(fromFile.entries.size(), 1);
    const IntakeEntry& file = fromFile.entries[0];
    // With a single page, stopping after the first one further down would prove nothing.
    ASSERT_GE(file.pagesWritten.size(), 2);

    int reports = 0;
    BatchOptions options;
    // Adds one for each report that counts the paste as a single file. The number of reports is
    // left open; only that there are some is checked.
    options.progress = [&](const BatchProgress& step) { reports += step.fileCount == 1; };
    const IntakeReport batch = TakeInPastedTextAsBatch(text, m_settings, folder, options);
    ASSERT_EQ(batch.entries.size(), 1);
    const QStringList pages = batch.entries[0].pagesWritten;
    ASSERT_EQ(pages.size(), file.pagesWritten.size());
    EXPECT_GT(reports, 0);
    for (int i = 0; i < pages.size(); ++i) {
        QFile first(file.pagesWritten[i]), second(pages[i]);
        ASSERT_TRUE(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
        EXPECT_EQ(first.readAll(), second.readAll()) << i;
    }
    // The file's pages and then the pasted ones went into the same folder, so the counter is twice
    // the number of pages of one.
    EXPECT_EQ(batch.listing.pageCounter, 2 * pages.size());

    // Stopped after the first page: that page is kept, the rest is not made.
    std::atomic_bool cancel{false};
    BatchOptions stopping;
    stopping.cancel = &cancel;
    // The flag is raised from inside the call, once the first page is written, so the stop falls
    // between pages and does not depend on timing.
    stopping.pageWritten = [&](const IntakeEntry&, const QString&) { cancel = true; };
    const IntakeReport stopped = TakeInPastedTextAsBatch(text, m_settings, folder, stopping);
    EXPECT_TRUE(stopped.cancelled);
    ASSERT_EQ(stopped.entries.size(), 1);
    EXPECT_EQ(stopped.entries[0].pagesWritten.size(), 1);
}

TEST_F(IntakeTest, PastedTextWhenTheTemporaryFileCannotBeMade)
{
    // A folder in the way of the name earlier versions used, and a disk too full for the text:
    // no page, no counter change, and the folder stays.
    ASSERT_TRUE(QDir().mkpath(m_work + "/~txt.txt"));
    WorkFolder folder(m_work);
    // Copied out of the block so that the checks run after the FileSizeLimit is gone and are not
    // themselves held under it.
    IntakeEntry entry;
    {
        const FileSizeLimit full(1);
        ASSERT_TRUE(full.Active());
        const IntakeReport report = TakeInPastedTextAsBatch(QStringLiteral("text"), m_settings, folder, {});
        ASSERT_EQ(report.entries.size(), 1);
        entry = report.entries[0];
    }
    EXPECT_TRUE(entry.pagesWritten.isEmpty());
    EXPECT_FALSE(entry.error.isEmpty());
    EXPECT_EQ(folder.PageCounter(), 0);
    EXPECT_TRUE(QFileInfo(m_work + "/~txt.txt").isDir());
    // The name starts with "~", so the check in TearDown would fail if this folder stayed.
    QDir(m_work + "/~txt.txt").removeRecursively();
}

TEST_F(IntakeTest, PastedImageBecomesAPage)
{
    // Starts at 2 with no such pages on disk, so the two images become 00003.bmp and 00004.bmp and
    // the counter ends at 4.
    WorkFolder folder(m_work, 2);
    QImage withAlpha(5, 3, QImage::Format_ARGB32);
    withAlpha.fill(qRgba(10, 200, 30, 0));
    for (const QImage& image : {Picture(), withAlpha}) {
        const IntakeEntry entry = TakeInPastedImage(image, m_settings, folder);
        EXPECT_EQ(entry.route, IntakeRoute::Picture);
        EXPECT_EQ(entry.pagesWritten.size(), 1) << entry.error.toStdString();
    }
    EXPECT_EQ(folder.PageCounter(), 4);
    // Alpha dropped, colour as stored: the transparent green page is not white.
    const QImage page(m_work + "/00004.bmp");
    ASSERT_FALSE(page.isNull());
    // Laid over white, the transparent picture would give 255 here. The stored colour has a qGray
    // of (10*11 + 200*16 + 30*5) / 32 = 108.
    EXPECT_LT(qGray(page.pixel(300, 350)), 255);
}

// A null image still gives an entry, with its error set and no page, and the counter does not
// move.
TEST_F(IntakeTest, PastedEmptyImageGivesNothing)
{
    WorkFolder folder(m_work);
    const IntakeEntry entry = TakeInPastedImage(QImage(), m_settings, folder);
    EXPECT_TRUE(entry.pagesWritten.isEmpty());
    EXPECT_FALSE(entry.error.isEmpty());
    EXPECT_EQ(folder.PageCounter(), 0);
}

} // namespace
