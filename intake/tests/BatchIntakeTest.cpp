// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <utility>

#include "intake/BatchIntake.h"
#include "intake/BatchItems.h"
#include "intake/PastedIntake.h"
#include "pagefolder/PageListing.h"
#include "settings/PageSettings.h"
#include "testsupport/TestFiles.h"

namespace {

// A source of a made-up kind: count pictures of growing width, so each page differs.
class CountingSource final : public PageSource {
public:
    explicit CountingSource(int count) : m_count(count) {}
    SourceOutcome Produce(PageSink& sink) override
    {
        for (int i = 0; i < m_count; ++i) {
            Raster picture;
            // Widths run 10, 50, 90 and so on, up to 1570 for the fortieth picture.
            if (!picture.Create(10 + 40 * i, 30, 24))
                return {IntakeRefusal::TooLarge, QStringLiteral("no memory")};
            picture.Image().fill(qRgb(20 * i, 40, 200));
            // When the sink takes no more, the source ends without an error of its own; naming the
            // entry stopped is left to the batch.
            if (!sink.TakePicture(picture))
                return {};
        }
        return {};
    }

private:
    int m_count;
};

class BatchIntakeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so no test works in a folder
        // that is not there.
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(m_in));
    }

    QString Source(const QString& name) const { return m_in + u'/' + name; }

    QString WriteFile(const QString& name, const QByteArray& bytes) const
    {
        // The file is closed when the function returns, so its bytes are on hand before a caller
        // passes the path on.
        QFile file(Source(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return Source(name);
    }

    // Pictures of different sizes and colours, so that a page written under the wrong number shows.
    QString WritePicture(const QString& name, int seed) const
    {
        // Seed 0 gives 50 x 40, seed 7 gives 309 x 62. The width alone differs for every seed, so
        // no two pictures of a drop are alike in size.
        QImage image(50 + 37 * seed, 40 + 11 * (seed % 5), QImage::Format_RGB32);
        image.fill(qRgb((seed * 53) % 256, (seed * 97) % 256, (seed * 29) % 256));
        // One white pixel, at a column that moves with the seed, keeps the picture from being a
        // single flat colour.
        image.setPixel(seed % image.width(), 0, qRgb(255, 255, 255));
        EXPECT_TRUE(image.save(Source(name)));
        return Source(name);
    }

    // A drop of every kind: pictures, texts of several pages, a damaged file, a name without an
    // extension, a folder whose name has a dot, a file that is missing.
    QStringList MixedDrop() const
    {
        QStringList paths;
        // The numbers are padded to two digits, p00 to p23, so that the order of the names is the
        // order of the seeds; the other names are chosen to fall among them.
        for (int i = 0; i < 24; ++i)
            paths.append(WritePicture(QStringLiteral("p%1.png").arg(i, 2, 10, QLatin1Char('0')), i));
        paths.append(WriteFile(QStringLiteral("p05a.txt"), QByteArray("line\n").repeated(150)));
        paths.append(WriteFile(QStringLiteral("p17b.TXT"), QByteArray("x\n")));
        // The name promises a picture and the content is none, so this one is refused for what it
        // holds and not for its extension.
        paths.append(WriteFile(QStringLiteral("p11z.png"), QByteArray("not a picture")));
        paths.append(WriteFile(QStringLiteral("noextension"), QByteArray("x")));
        EXPECT_TRUE(QDir().mkpath(Source(QStringLiteral("p03.folder"))));
        paths.append(Source(QStringLiteral("p03.folder")));
        paths.append(Source(QStringLiteral("p20missing.jpg")));
        return paths;
    }

    // The counter is taken from what the work folder already holds, so a second call on the same
    // folder numbers on from there. Each test passes a folder of its own, or one per run when it
    // compares runs.
    IntakeReport Take(const QStringList& paths, const QString& work, const BatchOptions& options = {}) const
    {
        EXPECT_TRUE(QDir().mkpath(work));
        WorkFolder folder(work, ListPages(work).pageCounter);
        return TakeInBatch(paths, m_settings, folder, options);
    }

    QTemporaryDir m_dir;
    // Initialised from m_dir, which must therefore be declared before it.
    QString m_in = m_dir.filePath(QStringLiteral("in"));
    PageSettings m_settings = DefaultPageSettings();
};

// The reference: every item after the one before, on one worker.
TEST_F(BatchIntakeTest, ManyWorkersGiveTheSamePagesNumbersAndReportAsOne)
{
    const QStringList paths = MixedDrop();
    BatchOptions serial;
    serial.jobs = 1;
    const QString oneWork = m_dir.filePath(QStringLiteral("one"));
    const IntakeReport one = Take(paths, oneWork, serial);

    // The drop has 30 paths, so 32 workers are more than there are items.
    for (const int jobs : {2, 8, 32}) {
        BatchOptions parallel;
        parallel.jobs = jobs;
        const QString manyWork = m_dir.filePath(QStringLiteral("many%1").arg(jobs));
        const IntakeReport many = Take(paths, manyWork, parallel);

        // An ASSERT, since the loop indexes both reports with the same i.
        ASSERT_EQ(one.entries.size(), many.entries.size());
        for (qsizetype i = 0; i < one.entries.size(); ++i) {
            const IntakeEntry& a = one.entries.at(i);
            const IntakeEntry& b = many.entries.at(i);
            EXPECT_EQ(a.sourcePath, b.sourcePath);
            EXPECT_EQ(a.route, b.route);
            EXPECT_EQ(a.refusal, b.refusal) << a.sourcePath.toStdString();
            EXPECT_EQ(a.error, b.error);
            ASSERT_EQ(a.pagesWritten.size(), b.pagesWritten.size()) << a.sourcePath.toStdString();
            for (qsizetype p = 0; p < a.pagesWritten.size(); ++p) {
                // Only the names are compared, because the two runs write into different folders;
                // the bytes of the pages must then be equal.
                EXPECT_EQ(QFileInfo(a.pagesWritten.at(p)).fileName(),
                          QFileInfo(b.pagesWritten.at(p)).fileName());
                EXPECT_EQ(ReadFile(a.pagesWritten.at(p)), ReadFile(b.pagesWritten.at(p)));
            }
        }
        // The folders themselves must agree too, not only what the reports say of them.
        EXPECT_EQ(one.listing.names, many.listing.names);
        EXPECT_EQ(one.listing.pageCounter, many.listing.pageCounter);
        EXPECT_FALSE(many.cancelled);
    }
    // 24 pictures, a text of several pages and one of one page.
    EXPECT_GT(one.listing.pageCounter, 26);
}

// One refused file of MixedDrop and the reason expected for it.
struct RefusalCase {
    const char* name;
    IntakeRefusal refusal;
};

// GoogleTest finds this by the argument's type and prints the file's name for a parameter instead
// of its raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* out)
{
    *out << c.name;
}

// The first base brings the folders and helpers, the second GetParam.
class BatchRefusalTest : public BatchIntakeTest, public ::testing::WithParamInterface<RefusalCase> {};

// Every case takes in the whole drop and looks at one entry, so the refusal is tested among good
// files and other bad ones.
TEST_P(BatchRefusalTest, EachRefusalHasItsReasonAndASentence)
{
    const IntakeReport report = Take(MixedDrop(), m_dir.filePath(QStringLiteral("work")));
    const QString path = Source(QString::fromLatin1(GetParam().name));
    // Without it a report that left the file out would pass, as the checks in the loop would not
    // run.
    bool found = false;
    for (const IntakeEntry& entry : report.entries) {
        if (entry.sourcePath != path)
            continue;
        found = true;
        EXPECT_EQ(entry.refusal, GetParam().refusal);
        EXPECT_TRUE(entry.pagesWritten.isEmpty());
        EXPECT_FALSE(entry.error.isEmpty());
    }
    EXPECT_TRUE(found) << GetParam().name;
}

// The folder's name has a dot and so seems to have an extension; it must still be refused as a
// folder. The missing file has a picture's extension and fails only when it is to be read.
INSTANTIATE_TEST_SUITE_P(Reasons, BatchRefusalTest,
                         ::testing::Values(RefusalCase{"p11z.png", IntakeRefusal::NotAPicture},
                                           RefusalCase{"noextension", IntakeRefusal::NoExtension},
                                           RefusalCase{"p03.folder", IntakeRefusal::Folder},
                                           RefusalCase{"p20missing.jpg", IntakeRefusal::CannotRead}));

TEST_F(BatchIntakeTest, EachPageIsReportedOnceEveryPageBeforeItIsInPlace)
{
    const QString work = m_dir.filePath(QStringLiteral("work"));
    QStringList seen;
    int filesDone = 0;
    BatchProgress last;
    BatchOptions options;
    options.jobs = 8;
    // The callbacks change plain variables without a lock, so this test also counts on the batch
    // calling them one at a time, even with 8 workers.
    options.pageWritten = [&](const IntakeEntry&, const QString& page) {
        seen.append(page);
        // At each call every page reported so far is looked up again, the new one included, so a
        // page announced before it is in place shows.
        for (const QString& earlier : seen)
            EXPECT_TRUE(QFileInfo(earlier).isFile()) << earlier.toStdString();
    };
    options.fileDone = [&](const IntakeEntry&) { ++filesDone; };
    options.progress = [&](const BatchProgress& step) {
        // Each step is held against the one before: neither count may go back, though several
        // workers make the pages.
        EXPECT_GE(step.filesDone, last.filesDone);
        EXPECT_GE(step.pagesMade, last.pagesMade);
        last = step;
    };
    const IntakeReport report = Take(MixedDrop(), work, options);

    QStringList written;
    for (const IntakeEntry& entry : report.entries)
        written.append(entry.pagesWritten);
    // The lists are compared in order, so the calls must have come in the order of the report's
    // entries and of the pages within them.
    EXPECT_EQ(seen, written);
    // Refused files count as done too; otherwise a progress display would stop short of its end.
    EXPECT_EQ(filesDone, report.entries.size());
    EXPECT_EQ(last.filesDone, last.fileCount);
    EXPECT_EQ(last.pagesMade, written.size());
    // Numbers run on without a gap, in the order reported.
    for (qsizetype i = 0; i < written.size(); ++i)
        EXPECT_EQ(QFileInfo(written.at(i)).fileName(),
                  QStringLiteral("%1.bmp").arg(i + 1, 5, 10, QLatin1Char('0')));
}

TEST_F(BatchIntakeTest, CancelStopsAfterThePageBeingWrittenAndKeepsEveryPage)
{
    const QString work = m_dir.filePath(QStringLiteral("work"));
    // Atomic, because the callback sets it while the batch's workers may be reading it.
    std::atomic_bool cancel = false;
    BatchOptions options;
    options.jobs = 4;
    options.cancel = &cancel;
    int pages = 0;
    options.pageWritten = [&](const IntakeEntry&, const QString&) {
        // Set from within the third page's callback, so that page is already in place and a fourth
        // must not follow.
        if (++pages == 3)
            cancel = true;
    };
    const IntakeReport report = Take(MixedDrop(), work, options);

    EXPECT_TRUE(report.cancelled);
    EXPECT_EQ(pages, 3);
    // The callbacks, the folder's listing, its counter and the entries must all speak of the same
    // three pages: none lost from the report, none written without being reported.
    EXPECT_EQ(report.listing.names.size(), 3);
    EXPECT_EQ(report.listing.pageCounter, 3);
    int reported = 0;
    for (const IntakeEntry& entry : report.entries)
        reported += int(entry.pagesWritten.size());
    EXPECT_EQ(reported, 3);
    // Nothing half-written or temporary is left.
    EXPECT_EQ(QDir(work).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

TEST_F(BatchIntakeTest, CancelWithinAManyPageSourceKeepsItsWrittenPagesAndSaysSo)
{
    const QString work = m_dir.filePath(QStringLiteral("work"));
    std::atomic_bool cancel = false;
    BatchOptions options;
    options.cancel = &cancel;
    // For any other name the factory gives nullptr, which leaves the item to the usual routing;
    // b.png goes that way.
    options.sources.push_back([](const QString& path) -> std::unique_ptr<PageSource> {
        return path.endsWith(QLatin1String(".many")) ? std::make_unique<CountingSource>(40) : nullptr;
    });
    // The stop comes after the first of 40 pages, in the middle of the source.
    options.pageWritten = [&](const IntakeEntry&, const QString&) { cancel = true; };
    const IntakeReport report =
        Take({WriteFile(QStringLiteral("a.many"), "x"), WritePicture("b.png", 1)}, work, options);

    // b.png had not had its turn when the stop came, so it has no entry at all.
    ASSERT_EQ(report.entries.size(), 1);
    EXPECT_EQ(report.entries.at(0).pagesWritten.size(), 1);
    // CountingSource gives back an empty outcome when it is cut short, so this reason must come
    // from the batch.
    EXPECT_EQ(report.entries.at(0).refusal, IntakeRefusal::Stopped);
    EXPECT_TRUE(report.cancelled);
}

TEST_F(BatchIntakeTest, APluggedInSourceTakesItsPlaceInTheOrder)
{
    const QString work = m_dir.filePath(QStringLiteral("work"));
    BatchOptions options;
    // Takes only names ending in .many; the two pictures around it are routed as usual.
    options.sources.push_back([](const QString& path) -> std::unique_ptr<PageSource> {
        return path.endsWith(QLatin1String(".many")) ? std::make_unique<CountingSource>(3) : nullptr;
    });
    const IntakeReport report =
        Take({WritePicture("c.png", 2), WriteFile(QStringLiteral("b.many"), "x"), WritePicture("a.png", 1)},
             work, options);

    ASSERT_EQ(report.entries.size(), 3);
    // An item made by a plugged-in source is reported under the document route.
    EXPECT_EQ(report.entries.at(1).route, IntakeRoute::Document);
    EXPECT_EQ(report.entries.at(0).pagesWritten.size(), 1);
    EXPECT_EQ(report.entries.at(1).pagesWritten.size(), 3);
    // One page for the first item and three for the source make 4, so the last item gets number 5.
    // value(0) gives an empty string when there is no page, so the check fails instead of reading
    // past the end.
    EXPECT_EQ(QFileInfo(report.entries.at(2).pagesWritten.value(0)).fileName(), QStringLiteral("00005.bmp"));
}

TEST_F(BatchIntakeTest, ATextReadInAGuessedEncodingSaysSoAndANamedOneIsRead)
{
    // Latin-1 with too few bytes beyond ASCII for the detector to be sure; then UTF-8 as it stands.
    const QStringList texts{WriteFile(QStringLiteral("a.txt"), QString::fromUtf8("café crème\n").toLatin1()),
                            WriteFile(QStringLiteral("b.txt"), QString::fromUtf8("café crème\n").toUtf8())};
    // The same words in two encodings: in Latin-1 the accented letters are single bytes, which are
    // not valid UTF-8 where they stand.
    const IntakeReport guessed = Take(texts, m_dir.filePath(QStringLiteral("guessed")));
    ASSERT_EQ(guessed.entries.size(), 2);
    // A guess is a remark and no failure: the entry names the encoding, yet has no error and does
    // have its page.
    EXPECT_FALSE(guessed.entries[0].guessedEncoding.isEmpty());
    EXPECT_TRUE(guessed.entries[0].error.isEmpty());
    EXPECT_EQ(guessed.entries[0].pagesWritten.size(), 1);
    EXPECT_TRUE(guessed.entries[1].guessedEncoding.isEmpty());

    BatchOptions options;
    // With the encoding named nothing is guessed, so the remark must be gone.
    options.textEncoding = QStringLiteral("ISO-8859-1");
    const IntakeReport named = Take(texts, m_dir.filePath(QStringLiteral("named")), options);
    ASSERT_EQ(named.entries.size(), 2);
    EXPECT_TRUE(named.entries[0].guessedEncoding.isEmpty());
    QFile first(named.entries[0].pagesWritten.value(0));
    // Taken from the first run, where the UTF-8 text was read without a guess; the two pages must
    // be equal byte for byte.
    QFile second(guessed.entries[1].pagesWritten.value(0));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), second.readAll()); // Latin-1 named reads as the UTF-8 text
}

TEST_F(BatchIntakeTest, TextOptionsReachEveryTextAndThePastedOne)
{
    // Holds a reading in ruby marks and a page break in Aozora Bunko markup. Laid out as plain
    // text the break is only a line, so everything fits on one page; with the markup read, the
    // text after it starts a second page.
    const QString marked = QString::fromUtf8("吾輩《わがはい》\n［＃改ページ］\n猫\n");
    const QStringList texts{WriteFile(QStringLiteral("a.txt"), marked.toUtf8())};
    EXPECT_EQ(Take(texts, m_dir.filePath(QStringLiteral("plain"))).entries.value(0).pagesWritten.size(), 1);
    BatchOptions options;
    options.processing.text.aozora = AozoraMode::Auto;
    EXPECT_EQ(
        Take(texts, m_dir.filePath(QStringLiteral("aozora")), options).entries.value(0).pagesWritten.size(),
        2);
    // Take is not used for the pasted text, so its folder must be made here.
    WorkFolder pasted(m_dir.filePath(QStringLiteral("pasted")));
    ASSERT_TRUE(pasted.EnsureExists());
    // The same options as for the file, so both ways must come to two pages.
    EXPECT_EQ(
        TakeInPastedTextAsBatch(marked, m_settings, pasted, options).entries.value(0).pagesWritten.size(), 2);
}

// Before, a stop was looked at only once the whole drop was listed, sorted and routed: with a
// large folder, SIGINT waited for all of it. Now no item is routed once the stop is set, and the
// listing ends early too.
TEST_F(BatchIntakeTest, AStopBeforeTheFirstPageEndsTheListingAndTheRouting)
{
    const QString folder = m_dir.filePath(QStringLiteral("many"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Opening for writing creates each file, and the temporary QFile closes it at the end of the
    // statement. The files stay empty, which does not matter, since none may be read.
    for (int i = 0; i < 300; ++i)
        QFile(QDir(folder).filePath(QStringLiteral("f%1.png").arg(i))).open(QIODevice::WriteOnly);
    // Set before anything begins, and const: the batch only reads it.
    const std::atomic_bool stop = true;
    // The listing is tried on its own first, so a failure shows whether the listing or the routing
    // went on after the stop.
    EXPECT_TRUE(BatchItemsOf({folder, m_dir.filePath(QStringLiteral("other.png"))}, &stop).empty());

    int routed = 0;
    BatchOptions options;
    options.cancel = &stop;
    // Gives no source, only counts how often the batch asks for one; a single call would mean that
    // an item was routed.
    options.sources.push_back([&routed](const QString&) -> std::unique_ptr<PageSource> {
        ++routed;
        return nullptr;
    });
    const QString work = m_dir.filePath(QStringLiteral("work"));
    ASSERT_TRUE(QDir().mkpath(work));
    WorkFolder workFolder(work);
    const IntakeReport report = TakeInBatch({folder}, m_settings, workFolder, options);
    EXPECT_TRUE(report.cancelled);
    EXPECT_TRUE(report.entries.isEmpty());
    EXPECT_EQ(routed, 0);
}

TEST_F(BatchIntakeTest, DefaultJobsFollowTheProcessorsThisProcessMayUse)
{
    // Only the lower bound can be tested, as the number depends on the machine and on what this
    // process is allowed to use.
    EXPECT_GE(DefaultBatchJobs(), 1);
}

// A source that counts the pictures the batch has taken from it.
class HandingSource final : public PageSource {
public:
    // The counter belongs to the test and is held by reference, so that the test can read it while
    // the batch runs the source.
    HandingSource(int count, std::atomic_int& handed) : m_count(count), m_handed(handed) {}
    SourceOutcome Produce(PageSink& sink) override
    {
        for (int i = 0; i < m_count; ++i) {
            Raster picture;
            if (!picture.Create(20 + i, 30, 24))
                return {IntakeRefusal::TooLarge, QStringLiteral("no memory")};
            picture.Image().fill(qRgb(7 * i, 60, 120));
            if (!sink.TakePicture(picture))
                return {};
            // Counted only once TakePicture has come back, so a picture the source is still
            // waiting to hand over does not count.
            ++m_handed;
        }
        return {};
    }

private:
    int m_count;
    std::atomic_int& m_handed;
};

// One long source alone keeps every worker converting: while its first page is being written,
// it may hand over a picture for each worker and more, not only a fixed few.
TEST_F(BatchIntakeTest, TheItemBeingWrittenHandsOverAPictureForEveryWorker)
{
    // Static, so the lambdas below can use it without capturing it.
    static constexpr int kJobs = 8;
    static constexpr int kPictures = 40;
    std::atomic_int handed{0};
    bool first = true;
    int handedThen = 0;
    BatchOptions options;
    options.jobs = kJobs;
    options.sources.push_back([&handed](const QString& path) -> std::unique_ptr<PageSource> {
        return path.endsWith(QLatin1String(".long")) ? std::make_unique<HandingSource>(kPictures, handed)
                                                     : nullptr;
    });
    options.pageWritten = [&](const IntakeEntry&, const QString&) {
        // exchange gives back the old value: true on the first call, false on every later one, so
        // only the first page holds the writer.
        if (!std::exchange(first, false))
            return;
        // The writer holds here after the first page; the source goes on meanwhile.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Waits for 10 of the 40 pictures, two more than there are workers. The time limit lets a
        // batch that hands over fewer fail the check below instead of hanging the test.
        while (handed.load() < kJobs + 2 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        handedThen = handed.load();
    };
    const IntakeReport report =
        Take({WriteFile(QStringLiteral("a.long"), "x")}, m_dir.filePath(QStringLiteral("work")), options);

    EXPECT_GE(handedThen, kJobs + 2) << "pictures handed over while the first page was written";
    ASSERT_EQ(report.entries.size(), 1);
    // Holding the writer must cost no page: all 40 are written in the end.
    EXPECT_EQ(report.entries.at(0).pagesWritten.size(), kPictures);
}

// A source that gives one page once the test lets it go: an item slow to make, so that the
// workers write the pages after it ahead, into hidden files, while it waits.
class GatedSource final : public PageSource {
public:
    explicit GatedSource(std::atomic_bool& open) : m_open(open) {}
    SourceOutcome Produce(PageSink& sink) override
    {
        // Looks at the sink too, so that a batch told to stop does not wait for a gate nobody
        // opens.
        while (!m_open.load() && !sink.Stopping())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Raster picture;
        if (!picture.Create(30, 20, 24))
            return {IntakeRefusal::TooLarge, QStringLiteral("no memory")};
        picture.Image().fill(qRgb(90, 90, 90));
        // The answer is not needed, as this is the source's only page.
        sink.TakePicture(picture);
        return {};
    }

private:
    std::atomic_bool& m_open;
};

// The pages written ahead of a slow item are hidden files of a running batch, not leftovers: a
// second intake into the same folder a while later (here: with the files made to look a few
// minutes old) must leave them, and the first batch then writes every page.
TEST_F(BatchIntakeTest, ASecondIntakeLeavesTheFirstOnesPagesWrittenAhead)
{
    const QString work = m_dir.filePath(QStringLiteral("work"));
    ASSERT_TRUE(QDir().mkpath(work));
    std::atomic_bool open = false;
    BatchOptions options;
    options.jobs = 4;
    options.sources.push_back([&open](const QString& path) -> std::unique_ptr<PageSource> {
        return path.endsWith(QLatin1String(".slow")) ? std::make_unique<GatedSource>(open) : nullptr;
    });
    // The slow item comes first, so the pages of the four pictures after it cannot get their
    // numbers until it has given its own.
    QStringList paths{WriteFile(QStringLiteral("a.slow"), "x")};
    for (int i = 0; i < 4; ++i)
        paths.append(WritePicture(QStringLiteral("b%1.png").arg(i), i + 1));

    IntakeReport first;
    // The first batch needs a thread of its own, since it blocks until the gate opens. first is
    // written there and must not be read before the join.
    std::thread running([&] {
        WorkFolder folder(work);
        first = TakeInBatch(paths, m_settings, folder, options);
    });
    // Wait until pages are waiting in hidden files.
    QStringList waiting;
    // At most 1000 tries of 10 ms, about 10 seconds; two waiting files are enough to go on.
    for (int tries = 0; tries < 1000 && waiting.size() < 2; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The names begin with a dot, so QDir lists them only with the Hidden filter.
        waiting = QDir(work).entryList({QStringLiteral(".page.bmp.*.part")}, QDir::Files | QDir::Hidden);
    }
    ASSERT_GE(waiting.size(), 2);
    for (const QString& name : waiting) {
        const QByteArray path = QFile::encodeName(QDir(work).filePath(name));
        // The access time is left alone and the time of change set 300 seconds back, so the files
        // look five minutes old without the test having to wait.
        const struct timespec old[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 300, 0}};
        ::utimensat(AT_FDCWD, path.constData(), old, 0);
    }
    IntakeReport second;
    {
        // A second WorkFolder on the same path, as another run of the program would have it, with
        // its counter taken from the finished pages there now.
        WorkFolder folder(work, ListPages(work).pageCounter);
        second = TakeInBatch({WritePicture(QStringLiteral("z.png"), 9)}, m_settings, folder);
    }
    // Opened only after the second intake is over, so the first batch's files were waiting in the
    // folder during the whole of it.
    open = true;
    running.join();

    ASSERT_EQ(second.entries.size(), 1);
    EXPECT_EQ(second.entries[0].pagesWritten.size(), 1);
    ASSERT_EQ(first.entries.size(), 5);
    for (const IntakeEntry& entry : first.entries) {
        // A waiting file taken away by the second intake would show here as an entry without its
        // page or with an error.
        EXPECT_EQ(entry.pagesWritten.size(), 1) << entry.sourcePath.toStdString();
        EXPECT_TRUE(entry.error.isEmpty()) << entry.error.toStdString();
    }
    // Five pages of the first batch and one of the second; hidden files are counted too, so none
    // may be left over.
    EXPECT_EQ(QDir(work).entryList(QDir::Files | QDir::Hidden).size(), 6);
}

} // namespace
