// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/PageCopier.h"
#include "device/SendTemporaries.h"
#include "testsupport/TestVolume.h"

#include "fileio/UniqueFd.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

constexpr int kPageSize = 20000; // about five tmpfs blocks: a small volume fills quickly

// A work folder and a device with its three folders: a volume of its own (a small tmpfs) when the
// test may mount one. Where mounting is not permitted, the tests that only need a folder run on a
// temporary folder instead; those that need the volume's limits are skipped.
class SendPagesTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_work.isValid());
        m_volume = std::make_unique<TmpfsVolume>(VolumeSize());
        QString root = m_volume->Root();
        if (!m_volume->IsMounted()) {
            if (NeedsOwnVolume())
                GTEST_SKIP() << "cannot mount a tmpfs here: " << m_volume->Error().toStdString();
            ASSERT_TRUE(m_plainDevice.isValid());
            root = m_plainDevice.path() + QLatin1Char('/');
        }
        ASSERT_TRUE(MakeDeviceFolders(root));
        m_import = root + QStringLiteral("IMPORT");
    }

    virtual bool NeedsOwnVolume() const { return false; }
    virtual qint64 VolumeSize() const { return qint64(4) << 20; }

    void AddPages(const QStringList& names)
    {
        int seed = static_cast<int>(FolderContents(m_work.path()).size());
        for (const QString& name : names)
            ASSERT_TRUE(WriteFile(m_work.filePath(name), PageBytes(seed++, kPageSize)));
    }

    QString Work() const { return m_work.path(); }
    QString WorkFile(const QString& name) const { return m_work.filePath(name); }
    QString DeviceFile(const QString& name) const { return m_import + QLatin1Char('/') + name; }

    QTemporaryDir m_work;
    std::unique_ptr<TmpfsVolume> m_volume;
    QTemporaryDir m_plainDevice;
    QString m_import;
};

TEST_F(SendPagesTest, CopiesEveryBmpOfAnyCaseByteForByteAndNothingElse)
{
    AddPages({QStringLiteral("00002.bmp"), QStringLiteral("00001.bmp"), QStringLiteral("SCAN.BMP"),
              QStringLiteral("notes.txt"), QStringLiteral("~bmp.png"), QStringLiteral("00003.bmp.bak")});
    ASSERT_TRUE(QDir(Work()).mkdir(QStringLiteral("album.bmp")));
    const auto before = FolderContents(Work());

    QStringList announced;
    SendCallbacks callbacks;
    callbacks.pageCopied = [&](const QString& name) { announced << name; };
    const SendReport report = SendPages(Work(), m_import, callbacks);

    const QStringList pages{QStringLiteral("00001.bmp"), QStringLiteral("00002.bmp"),
                            QStringLiteral("SCAN.BMP")};
    EXPECT_TRUE(report.Complete());
    EXPECT_EQ(report.copied, pages);
    EXPECT_EQ(announced, pages);
    EXPECT_TRUE(report.kept.isEmpty());
    const auto device = FolderContents(m_import);
    EXPECT_EQ(device.keys(), pages); // no temporary left, no other file
    for (const QString& page : pages)
        EXPECT_EQ(device.value(page), before.value(page)) << page.toStdString();
    EXPECT_EQ(FolderContents(Work()), before);
}

TEST_F(SendPagesTest, ReportsProgressForEveryPageAndTheEnd)
{
    AddPages({QStringLiteral("00001.bmp"), QStringLiteral("00002.bmp")});
    QStringList steps;
    SendCallbacks callbacks;
    callbacks.progress = [&](int index, int total, const QString& name) {
        steps << QStringLiteral("%1/%2 %3").arg(index).arg(total).arg(name);
    };
    SendPages(Work(), m_import, callbacks);
    EXPECT_EQ(steps, (QStringList{QStringLiteral("0/2 00001.bmp"), QStringLiteral("1/2 00002.bmp"),
                                  QStringLiteral("2/2 ")}));
}

// A second send over pages already on the device, for each answer to the replace question.
struct ReplaceCase {
    const char* name;
    std::vector<ReplaceAnswer> answers; // given in turn, one per question
    int questions;                      // how many questions are asked
    std::vector<bool> replaced;         // per page 1..3: the device now holds the new content
    bool cancelled;
};

void PrintTo(const ReplaceCase& c, std::ostream* out)
{
    *out << c.name;
}

class SecondSend : public SendPagesTest, public testing::WithParamInterface<ReplaceCase> {};

TEST_P(SecondSend, KeepsOrReplacesAsAnswered)
{
    const ReplaceCase& c = GetParam();
    const QStringList pages{QStringLiteral("00001.bmp"), QStringLiteral("00002.bmp"),
                            QStringLiteral("00003.bmp")};
    AddPages(pages);
    ASSERT_TRUE(SendPages(Work(), m_import, {}).Complete());
    // The pages change in the work folder between the sends.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(WriteFile(WorkFile(pages[i]), PageBytes(100 + i, kPageSize / 2)));
    const auto oldDevice = FolderContents(m_import);

    QStringList asked;
    SendCallbacks callbacks;
    callbacks.askReplace = [&](const QString& name) {
        asked << name;
        return c.answers.at(static_cast<size_t>(asked.size() - 1));
    };
    const SendReport report = SendPages(Work(), m_import, callbacks);

    EXPECT_EQ(asked, pages.mid(0, c.questions));
    EXPECT_EQ(report.cancelled, c.cancelled);
    for (int i = 0; i < 3; ++i) {
        const QByteArray expected = c.replaced[i] ? ReadFile(WorkFile(pages[i])) : oldDevice.value(pages[i]);
        EXPECT_EQ(ReadFile(DeviceFile(pages[i])), expected) << pages[i].toStdString();
        EXPECT_EQ(report.copied.contains(pages[i]), c.replaced[i]) << pages[i].toStdString();
    }
    EXPECT_EQ(FolderContents(m_import).keys(), pages);
    EXPECT_EQ(report.copied.size() + report.kept.size() + report.failed.size(), 3);
    for (const FailedPage& page : report.failed)
        EXPECT_EQ(page.failure, CopyFailure::Cancelled) << page.name.toStdString();
}

using A = ReplaceAnswer;
INSTANTIATE_TEST_SUITE_P(
    Answers, SecondSend,
    testing::Values(ReplaceCase{"YesNoYes", {A::Yes, A::No, A::Yes}, 3, {true, false, true}, false},
                    ReplaceCase{"YesToAllAsksOnce", {A::YesToAll}, 1, {true, true, true}, false},
                    ReplaceCase{"NoToAllAsksOnce", {A::NoToAll}, 1, {false, false, false}, false},
                    ReplaceCase{"NoThenYesToAll", {A::No, A::YesToAll}, 2, {false, true, true}, false},
                    ReplaceCase{
                        "CancelKeepsWhatWasDone", {A::Yes, A::Cancel}, 2, {true, false, false}, true}),
    [](const testing::TestParamInfo<ReplaceCase>& info) { return std::string(info.param.name); });

TEST_F(SendPagesTest, WithoutAQuestionTheDevicesFileIsKept)
{
    AddPages({QStringLiteral("00001.bmp")});
    ASSERT_TRUE(WriteFile(DeviceFile(QStringLiteral("00001.bmp")), "the device's own"));
    const SendReport report = SendPages(Work(), m_import, {});
    EXPECT_EQ(report.kept, QStringList{QStringLiteral("00001.bmp")});
    EXPECT_TRUE(report.Complete());
    EXPECT_EQ(ReadFile(DeviceFile(QStringLiteral("00001.bmp"))), QByteArray("the device's own"));
}

// Cancelled at the replace question of a second send: the pages whose copies on the device are
// byte for byte the same are delivered; only a page that differs did not reach the device.
TEST_F(SendPagesTest, CancelAtTheQuestionCountsIdenticalCopiesAsDelivered)
{
    const QStringList pages{QStringLiteral("00001.bmp"), QStringLiteral("00002.bmp"),
                            QStringLiteral("00003.bmp")};
    AddPages(pages);
    ASSERT_TRUE(SendPages(Work(), m_import, {}).Complete());
    ASSERT_TRUE(WriteFile(WorkFile(pages[2]), PageBytes(77, kPageSize))); // changed since
    // Same size as its page, one byte apart: not identical.
    QByteArray nearly = ReadFile(WorkFile(pages[1]));
    nearly[nearly.size() / 2] = char(nearly[nearly.size() / 2] ^ 1);
    ASSERT_TRUE(WriteFile(DeviceFile(pages[1]), nearly));

    int questions = 0;
    SendCallbacks callbacks;
    callbacks.askReplace = [&](const QString&) {
        ++questions;
        return ReplaceAnswer::Cancel;
    };
    const SendReport report = SendPages(Work(), m_import, callbacks);

    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(report.cancelled);
    EXPECT_EQ(report.identical, QStringList{pages[0]});
    ASSERT_EQ(report.failed.size(), 2);
    EXPECT_EQ(report.failed[0].name, pages[1]);
    EXPECT_EQ(report.failed[1].name, pages[2]);
    EXPECT_EQ(report.failed[0].failure, CopyFailure::Cancelled);

    // With every copy identical, the cancelled send is complete.
    ASSERT_TRUE(WriteFile(DeviceFile(pages[1]), ReadFile(WorkFile(pages[1]))));
    ASSERT_TRUE(WriteFile(DeviceFile(pages[2]), ReadFile(WorkFile(pages[2]))));
    const SendReport again = SendPages(Work(), m_import, callbacks);
    EXPECT_TRUE(again.cancelled);
    EXPECT_EQ(again.identical, pages);
    EXPECT_TRUE(again.Complete());
}

TEST_F(SendPagesTest, CancelledBetweenPagesFinishesThoseTakenAndReportsTheRest)
{
    AddPages({QStringLiteral("00001.bmp"), QStringLiteral("00002.bmp"), QStringLiteral("00003.bmp"),
              QStringLiteral("00004.bmp")});
    int polls = 0;
    SendCallbacks callbacks;
    callbacks.cancelRequested = [&] { return ++polls > 2; };
    const SendReport report = SendPages(Work(), m_import, callbacks);

    EXPECT_TRUE(report.cancelled);
    EXPECT_EQ(report.copied, (QStringList{QStringLiteral("00001.bmp"), QStringLiteral("00002.bmp")}));
    ASSERT_EQ(report.failed.size(), 2);
    EXPECT_EQ(report.failed[0].name, QStringLiteral("00003.bmp"));
    EXPECT_EQ(report.failed[1].name, QStringLiteral("00004.bmp"));
    EXPECT_EQ(report.failed[0].failure, CopyFailure::Cancelled);
    EXPECT_EQ(FolderContents(m_import).keys(), report.copied);
}

TEST_F(SendPagesTest, AFolderOfThePageNameOnTheDeviceFailsThatPageOnly)
{
    AddPages({QStringLiteral("00001.bmp"), QStringLiteral("00002.bmp")});
    ASSERT_TRUE(QDir(m_import).mkdir(QStringLiteral("00001.bmp")));
    bool asked = false;
    SendCallbacks callbacks;
    callbacks.askReplace = [&](const QString&) {
        asked = true;
        return ReplaceAnswer::Yes;
    };
    const SendReport report = SendPages(Work(), m_import, callbacks);
    EXPECT_FALSE(asked);
    ASSERT_EQ(report.failed.size(), 1);
    EXPECT_EQ(report.failed[0].name, QStringLiteral("00001.bmp"));
    EXPECT_EQ(report.failed[0].failure, CopyFailure::NameTaken);
    EXPECT_EQ(report.copied, QStringList{QStringLiteral("00002.bmp")});
}

TEST_F(SendPagesTest, ATemporaryLeftByAnInterruptedSendIsReplacedAndGone)
{
    AddPages({QStringLiteral("00001.bmp")});
    // One of a send; one without a send's tag, which no send makes, stays.
    ASSERT_TRUE(
        WriteFile(DeviceFile(PartialFileName(QStringLiteral("00001.bmp"), NewSendTag())), "half a pa"));
    ASSERT_TRUE(WriteFile(DeviceFile(PartialFileName(QStringLiteral("00001.bmp"), QString())), "half a pa"));
    const SendReport report = SendPages(Work(), m_import, {});
    EXPECT_TRUE(report.Complete());
    EXPECT_EQ(FolderContents(m_import).keys(),
              (QStringList{QStringLiteral(".00001.bmp.part"), QStringLiteral("00001.bmp")}));
    EXPECT_EQ(ReadFile(DeviceFile(QStringLiteral("00001.bmp"))),
              ReadFile(WorkFile(QStringLiteral("00001.bmp"))));
}

TEST_F(SendPagesTest, APageNameNearTheLengthLimitStillArrives)
{
    const QString name = QString(250, QLatin1Char('p')) + QStringLiteral(".bmp");
    AddPages({name});
    const SendReport report = SendPages(Work(), m_import, {});
    EXPECT_TRUE(report.Complete()) << (report.failed.isEmpty() ? "" : report.failed[0].reason.toStdString());
    EXPECT_EQ(FolderContents(m_import).keys(), QStringList{name});
}

TEST_F(SendPagesTest, ManyPagesCrossBatchesAndAllArrive)
{
    QStringList pages;
    for (int i = 1; i <= 300; ++i)
        pages << QStringLiteral("%1.bmp").arg(i, 5, 10, QLatin1Char('0'));
    for (int i = 0; i < pages.size(); ++i)
        ASSERT_TRUE(WriteFile(WorkFile(pages[i]), PageBytes(i, 64 + i)));
    const SendReport report = SendPages(Work(), m_import, {});
    EXPECT_TRUE(report.Complete());
    EXPECT_EQ(report.copied, pages);
    EXPECT_EQ(FolderContents(m_import), FolderContents(Work()));
}

TEST_F(SendPagesTest, ADevicePulledBeforeTheSendStopsOnceAndSendsNothing)
{
    const QStringList pages{QStringLiteral("00001.bmp"), QStringLiteral("00002.bmp")};
    AddPages(pages);
    ASSERT_TRUE(QDir(m_import).removeRecursively());
    const SendReport report = SendPages(Work(), m_import, {});
    EXPECT_FALSE(report.Complete());
    EXPECT_EQ(report.stop, SendStop::DeviceGone);
    EXPECT_EQ(report.stopError, ENOENT);
    EXPECT_FALSE(report.stopReason.isEmpty());
    EXPECT_TRUE(report.failed.isEmpty()); // one stop, not a failure a page
    EXPECT_EQ(report.notSent, pages);
    EXPECT_EQ(report.total, 2);
}

// The device goes away while the send runs; the pages named before stay reported as copied, the
// rest are one stop, whatever the device did to the pages on their way.
struct GoneCase {
    const char* name;
    int goneAt;         // the page being taken when the device goes
    bool unmount;       // the volume is unmounted (lazily, as a pulled stick's is), else IMPORT vanishes
    QStringList copied; // reached the device
};

void PrintTo(const GoneCase& c, std::ostream* out)
{
    *out << c.name;
}

class DeviceGoesAway : public SendPagesTest, public testing::WithParamInterface<GoneCase> {
protected:
    bool NeedsOwnVolume() const override { return GetParam().unmount; }
};

TEST_P(DeviceGoesAway, StopsAtOnceAndSaysSoOnce)
{
    const GoneCase& c = GetParam();
    const QStringList pages{QStringLiteral("00001.bmp"), QStringLiteral("00002.bmp"),
                            QStringLiteral("00003.bmp"), QStringLiteral("00004.bmp")};
    AddPages(pages);
    const auto before = FolderContents(Work());
    qint64 now = 0;
    int taken = 0;
    SendCallbacks callbacks;
    callbacks.clock = [&] { return now; };
    callbacks.progress = [&](int index, int, const QString& name) {
        if (name.isEmpty())
            return;
        ++taken;
        if (index == 2)
            now += 5000; // the pages written so far are named before page 3
        if (index != c.goneAt)
            return;
        if (c.unmount)
            ASSERT_EQ(::umount2(QFile::encodeName(m_volume->Root()).constData(), MNT_DETACH), 0);
        else
            QDir(m_import).removeRecursively(); // the folder and the pages written so far vanish
    };
    const SendReport report = SendPages(Work(), m_import, callbacks);

    EXPECT_EQ(report.stop, SendStop::DeviceGone);
    EXPECT_FALSE(report.Complete());
    EXPECT_EQ(report.copied, c.copied);
    EXPECT_TRUE(report.failed.isEmpty());
    EXPECT_EQ(report.copied + report.notSent, pages);
    EXPECT_EQ(taken, c.goneAt + 1); // no page is tried once the device is gone
    EXPECT_EQ(FolderContents(Work()), before);
}

INSTANTIATE_TEST_SUITE_P(
    When, DeviceGoesAway,
    testing::Values(GoneCase{"ImportVanishesBeforeAnyPageIsNamed", 1, false, {}},
                    GoneCase{"ImportVanishesAfterTwoPagesAreNamed",
                             3,
                             false,
                             {QStringLiteral("00001.bmp"), QStringLiteral("00002.bmp")}},
                    GoneCase{"VolumeUnmountedAfterTwoPagesAreNamed",
                             3,
                             true,
                             {QStringLiteral("00001.bmp"), QStringLiteral("00002.bmp")}}),
    [](const testing::TestParamInfo<GoneCase>& info) { return std::string(info.param.name); });

TEST_F(SendPagesTest, AnImportThatIsALinkOutOfTheDeviceIsRefused)
{
    const QStringList pages{QStringLiteral("00001.bmp"), QStringLiteral("00002.bmp")};
    AddPages(pages);
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    ASSERT_TRUE(QDir(m_import).removeRecursively());
    ASSERT_TRUE(QFile::link(elsewhere.path(), m_import));

    const SendReport report = SendPages(Work(), m_import, {});

    EXPECT_EQ(report.stop, SendStop::ImportIsLink);
    EXPECT_FALSE(report.Complete());
    EXPECT_TRUE(report.copied.isEmpty());
    EXPECT_EQ(report.notSent, pages);
    EXPECT_TRUE(FolderContents(elsewhere.path()).isEmpty());
}

TEST_F(SendPagesTest, AnImportWithAnotherVolumeMountedOverItIsRefused)
{
    const QStringList pages{QStringLiteral("00001.bmp")};
    AddPages(pages);
    if (!m_volume->IsMounted())
        GTEST_SKIP() << "IMPORT must be on a volume of its own: " << m_volume->Error().toStdString();
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    if (::mount(QFile::encodeName(elsewhere.path()).constData(), QFile::encodeName(m_import).constData(),
                nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "cannot bind-mount here";
    const SendReport report = SendPages(Work(), m_import, {});
    ::umount2(QFile::encodeName(m_import).constData(), MNT_DETACH);

    EXPECT_EQ(report.stop, SendStop::ImportElsewhere);
    EXPECT_EQ(report.notSent, pages);
    EXPECT_TRUE(FolderContents(elsewhere.path()).isEmpty());
}

TEST_F(SendPagesTest, AnEmptyOrMissingWorkFolderSendsNothing)
{
    EXPECT_TRUE(SendPages(Work(), m_import, {}).copied.isEmpty());
    const SendReport missing = SendPages(Work() + QStringLiteral("/nowhere"), m_import, {});
    EXPECT_TRUE(missing.Complete());
    EXPECT_TRUE(missing.copied.isEmpty());
    EXPECT_TRUE(FolderContents(m_import).isEmpty());
}

// A device with room for three pages and some to spare, but not for five.
class SmallVolumeTest : public SendPagesTest {
protected:
    qint64 VolumeSize() const override { return qint64(16) * 4096; }
    bool NeedsOwnVolume() const override { return true; }
};

TEST_F(SmallVolumeTest, PagesThatDoNotFitAreReportedAndLeaveNoPartialFile)
{
    const QStringList pages{QStringLiteral("00001.bmp"), QStringLiteral("00002.bmp"),
                            QStringLiteral("00003.bmp"), QStringLiteral("00004.bmp"),
                            QStringLiteral("00005.bmp")};
    AddPages(pages);
    const auto before = FolderContents(Work());

    const SendReport report = SendPages(Work(), m_import, {});

    EXPECT_FALSE(report.Complete());
    EXPECT_EQ(report.copied, pages.mid(0, 3));
    ASSERT_EQ(report.failed.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(report.failed[i].name, pages[3 + i]);
        EXPECT_EQ(report.failed[i].failure, CopyFailure::DeviceFull);
    }
    const auto device = FolderContents(m_import);
    EXPECT_EQ(device.keys(), report.copied); // no ".part" of the page that did not fit
    for (const QString& page : report.copied)
        EXPECT_EQ(device.value(page), before.value(page)) << page.toStdString();
    EXPECT_EQ(FolderContents(Work()), before);
}

} // namespace

namespace {

// A device that takes about a second a page: the clock the send reads moves on by that much
// whenever a page is taken.
class SlowDeviceTest : public SendPagesTest {};

TEST_F(SlowDeviceTest, AFinishedPageGetsItsNameWithinAboutASecondNotAtTheEndOfItsBatch)
{
    QStringList pages;
    for (int i = 1; i <= 17; ++i)
        pages << QStringLiteral("%1.bmp").arg(i, 5, 10, QLatin1Char('0'));
    AddPages(pages);
    qint64 now = 0;
    int taking = -1;
    QList<int> namedWhileTaking; // for each page named, the page being taken then
    SendCallbacks callbacks;
    callbacks.clock = [&] { return now; };
    callbacks.progress = [&](int index, int, const QString&) {
        taking = index;
        now += 1000;
    };
    callbacks.pageCopied = [&](const QString&) { namedWhileTaking << taking; };
    const SendReport report = SendPages(Work(), m_import, callbacks);

    EXPECT_TRUE(report.Complete());
    ASSERT_EQ(namedWhileTaking.size(), pages.size());
    // Each page is named before the second page after it is taken: a kill 3 s in keeps two.
    for (int page = 0; page < pages.size(); ++page)
        EXPECT_LE(namedWhileTaking[page], page + 2) << page;
}

TEST_F(SendPagesTest, LeftoversOfAnInterruptedSendAreRemovedFirst)
{
    AddPages({QStringLiteral("00001.bmp")});
    const QString tag = NewSendTag();
    const QStringList leftovers{
        PartialFileName(QStringLiteral("00007.bmp"), tag), PartialFileName(QStringLiteral("SCAN.BMP"), tag),
        PartialFileName(QString(260, QLatin1Char('p')) + QStringLiteral(".bmp"), tag)};
    for (const QString& leftover : leftovers)
        ASSERT_TRUE(WriteFile(DeviceFile(leftover), "half a pa"));
    // Not ours: hidden ".part" files without a send's tag exactly (another program's copy or
    // download in progress, the user's own) stay.
    const QString upperTag = tag.toUpper() == tag ? QStringLiteral("ABCDEF0123456789") : tag.toUpper();
    const QStringList others{
        QStringLiteral(".notes.part"),
        QStringLiteral("00009.bmp.part"),
        QStringLiteral(".00009.bmp.mine.part"),
        PartialFileName(QStringLiteral("00006.bmp"), QString()),
        PartialFileName(QString(260, QLatin1Char('q')) + QStringLiteral(".bmp"), QString()),
        QStringLiteral(".00005.bmp.%1.part").arg(upperTag),
        QStringLiteral(".00005.bmp.%1.PART").arg(tag),
        QStringLiteral(".00005.bmp.%1.part").arg(tag.left(15)),
        QStringLiteral(".00005.png.%1.part").arg(tag)};
    for (const QString& other : others)
        ASSERT_TRUE(WriteFile(DeviceFile(other), "not a send's"));
    const QString folder = PartialFileName(QStringLiteral("00008.bmp"), tag);
    ASSERT_TRUE(QDir(m_import).mkdir(folder));

    const SendReport report = SendPages(Work(), m_import, {});

    EXPECT_TRUE(report.Complete());
    QStringList expected = others;
    expected << folder << QStringLiteral("00001.bmp");
    expected.sort();
    QStringList found = FolderContents(m_import).keys();
    found.sort();
    EXPECT_EQ(found, expected);
}

TEST_F(SendPagesTest, LeftoversStayWhileAnotherSendIsRunning)
{
    AddPages({QStringLiteral("00001.bmp")});
    const QString other = PartialFileName(QStringLiteral("00007.bmp"), NewSendTag());
    SendCallbacks outer;
    bool innerRan = false;
    outer.progress = [&](int index, int, const QString&) {
        if (index != 0 || innerRan)
            return;
        innerRan = true;
        // A page of this send on its way, and a second send starting meanwhile: it must not
        // take the first one's files for leftovers.
        ASSERT_TRUE(WriteFile(DeviceFile(other), "this send's page on its way"));
        QTemporaryDir otherWork;
        ASSERT_TRUE(WriteFile(otherWork.filePath(QStringLiteral("00020.bmp")), PageBytes(99, 100)));
        const SendReport inner = SendPages(otherWork.path(), m_import, {});
        EXPECT_TRUE(inner.Complete());
        EXPECT_TRUE(FolderContents(m_import).contains(other));
    };
    const SendReport report = SendPages(Work(), m_import, outer);
    EXPECT_TRUE(innerRan);
    EXPECT_TRUE(report.Complete());
}

struct TakenMeanwhile {
    const char* name;
    bool ask; // a question is there to ask
    ReplaceAnswer answer;
    bool replaced; // the page replaced the file that turned up
};

void PrintTo(const TakenMeanwhile& c, std::ostream* out)
{
    *out << c.name;
}

class NameTakenMeanwhile : public SendPagesTest, public testing::WithParamInterface<TakenMeanwhile> {};

TEST_P(NameTakenMeanwhile, IsAskedAboutAndNeverReplacedSilently)
{
    const TakenMeanwhile& c = GetParam();
    AddPages({QStringLiteral("00001.bmp"), QStringLiteral("00002.bmp")});
    SendCallbacks callbacks;
    QStringList asked;
    if (c.ask) {
        callbacks.askReplace = [&](const QString& name) {
            asked << name;
            return c.answer;
        };
    }
    callbacks.progress = [&](int index, int, const QString&) {
        // After the first page was checked (no file there) and written beside its name, another
        // program puts a file under that name.
        if (index == 1) {
            ASSERT_TRUE(WriteFile(DeviceFile(QStringLiteral("00001.bmp")), "another program's"));
        }
    };
    const SendReport report = SendPages(Work(), m_import, callbacks);

    EXPECT_EQ(asked, c.ask ? QStringList{QStringLiteral("00001.bmp")} : QStringList());
    const QByteArray expected =
        c.replaced ? ReadFile(WorkFile(QStringLiteral("00001.bmp"))) : QByteArray("another program's");
    EXPECT_EQ(ReadFile(DeviceFile(QStringLiteral("00001.bmp"))), expected);
    EXPECT_EQ(report.copied.contains(QStringLiteral("00001.bmp")), c.replaced);
    EXPECT_EQ(report.kept.contains(QStringLiteral("00001.bmp")), !c.replaced);
    EXPECT_TRUE(report.copied.contains(QStringLiteral("00002.bmp")));
    for (const QString& name : FolderContents(m_import).keys())
        EXPECT_FALSE(name.endsWith(QStringLiteral(".part"))) << name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Answers, NameTakenMeanwhile,
                         testing::Values(TakenMeanwhile{"NoQuestionKeepsIt", false, ReplaceAnswer::No, false},
                                         TakenMeanwhile{"NoKeepsIt", true, ReplaceAnswer::No, false},
                                         TakenMeanwhile{"YesReplacesIt", true, ReplaceAnswer::Yes, true}),
                         [](const testing::TestParamInfo<TakenMeanwhile>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

namespace {

TEST_F(SendPagesTest, ATemporaryAnotherSendHoldsIsNoLeftover)
{
    AddPages({QStringLiteral("00001.bmp")});
    const QString held = PartialFileName(QStringLiteral("00005.bmp"), NewSendTag());
    ASSERT_TRUE(WriteFile(DeviceFile(held), "a page on its way"));
    {
        // Held as a send holds its temporaries, though that send does not lock the folder.
        const UniqueFd holder(::open(QFile::encodeName(DeviceFile(held)).constData(), O_RDONLY | O_CLOEXEC));
        ASSERT_TRUE(holder.IsOpen());
        ASSERT_EQ(::flock(holder.Get(), LOCK_EX | LOCK_NB), 0);
        EXPECT_TRUE(SendPages(Work(), m_import, {}).copied.contains(QStringLiteral("00001.bmp")));
        EXPECT_TRUE(FolderContents(m_import).contains(held));
    }
    // Its send is gone: now it is a leftover.
    SendPages(Work(), m_import, {});
    EXPECT_FALSE(FolderContents(m_import).contains(held));
}

// Another program puts a new file under a page's name after the user agreed to replace the one
// that was there: that new file is not replaced without a question of its own.
struct SwappedCase {
    const char* name;
    bool ownQuestion;   // askReplaceTaken is set (else askReplace is asked again)
    ReplaceAnswer then; // the answer about the new file
    bool replaced;
};

void PrintTo(const SwappedCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReplacedFileSwapped : public SendPagesTest, public testing::WithParamInterface<SwappedCase> {};

TEST_P(ReplacedFileSwapped, IsAskedAboutAgain)
{
    const SwappedCase& c = GetParam();
    const QString page = QStringLiteral("00001.bmp");
    AddPages({page, QStringLiteral("00002.bmp")});
    ASSERT_TRUE(WriteFile(DeviceFile(page), "the old page"));
    QStringList asked;
    QStringList askedTaken;
    SendCallbacks callbacks;
    callbacks.askReplace = [&](const QString& name) {
        asked << name;
        return asked.size() == 1 ? ReplaceAnswer::Yes : c.then;
    };
    if (c.ownQuestion) {
        callbacks.askReplaceTaken = [&](const QString& name) {
            askedTaken << name;
            return c.then;
        };
    }
    callbacks.progress = [&](int index, int, const QString&) {
        if (index != 1)
            return;
        // Written beside and renamed over, as a careful program does: a new file under the name.
        ASSERT_TRUE(WriteFile(DeviceFile(QStringLiteral("new.tmp")), "another program's"));
        ASSERT_EQ(::rename(QFile::encodeName(DeviceFile(QStringLiteral("new.tmp"))).constData(),
                           QFile::encodeName(DeviceFile(page)).constData()),
                  0);
    };
    const SendReport report = SendPages(Work(), m_import, callbacks);

    EXPECT_EQ(asked, c.ownQuestion ? QStringList{page} : (QStringList{page, page}));
    EXPECT_EQ(askedTaken, c.ownQuestion ? QStringList{page} : QStringList());
    EXPECT_EQ(ReadFile(DeviceFile(page)),
              c.replaced ? ReadFile(WorkFile(page)) : QByteArray("another program's"));
    EXPECT_EQ(report.copied.contains(page), c.replaced);
    EXPECT_EQ(report.kept.contains(page), !c.replaced);
    EXPECT_EQ(FolderContents(m_import).keys(), (QStringList{page, QStringLiteral("00002.bmp")}));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ReplacedFileSwapped,
    testing::Values(SwappedCase{"OwnQuestionNoKeepsIt", true, ReplaceAnswer::No, false},
                    SwappedCase{"AskedAgainNoKeepsIt", false, ReplaceAnswer::No, false},
                    SwappedCase{"AskedAgainYesReplacesIt", false, ReplaceAnswer::Yes, true}),
    [](const testing::TestParamInfo<SwappedCase>& info) { return std::string(info.param.name); });

TEST_F(SendPagesTest, AReplacedFileThatVanishedMeanwhileLeavesAFreeName)
{
    const QString page = QStringLiteral("00001.bmp");
    AddPages({page, QStringLiteral("00002.bmp")});
    ASSERT_TRUE(WriteFile(DeviceFile(page), "the old page"));
    SendCallbacks callbacks;
    callbacks.askReplace = [](const QString&) { return ReplaceAnswer::Yes; };
    callbacks.progress = [&](int index, int, const QString&) {
        if (index == 1)
            QFile::remove(DeviceFile(page));
    };
    const SendReport report = SendPages(Work(), m_import, callbacks);
    EXPECT_TRUE(report.Complete());
    EXPECT_TRUE(report.copied.contains(page));
    EXPECT_EQ(ReadFile(DeviceFile(page)), ReadFile(WorkFile(page)));
    EXPECT_EQ(FolderContents(m_import).keys(), (QStringList{page, QStringLiteral("00002.bmp")}));
}

// Two sends into one IMPORT at the same moment, on two threads, of the same page names with
// different content: whatever the interleaving, each page is copied by one of them and kept by
// the other, holds the bytes of the send that reports it copied, and no temporary is left.
TEST_F(SendPagesTest, TwoSendsAtOnceEachCopyOnlyTheirOwnPages)
{
    QTemporaryDir otherWork;
    ASSERT_TRUE(otherWork.isValid());
    QStringList pages;
    for (int i = 1; i <= 200; ++i) {
        const QString name = QStringLiteral("%1.bmp").arg(i, 5, 10, QLatin1Char('0'));
        pages << name;
        ASSERT_TRUE(WriteFile(WorkFile(name), PageBytes(i, 300)));
        ASSERT_TRUE(WriteFile(otherWork.filePath(name), PageBytes(1000 + i, 300)));
    }
    const QString works[2] = {Work(), otherWork.path()};
    SendReport reports[2];
    std::thread other([&] { reports[1] = SendPages(works[1], m_import, {}); });
    reports[0] = SendPages(works[0], m_import, {});
    other.join();

    for (int run = 0; run < 2; ++run) {
        const SendReport& report = reports[run];
        for (const FailedPage& page : report.failed)
            ADD_FAILURE() << run << ' ' << page.name.toStdString() << ": " << page.reason.toStdString();
        EXPECT_EQ(report.copied.size() + report.kept.size(), pages.size()) << run;
        for (const QString& name : report.copied)
            EXPECT_EQ(ReadFile(DeviceFile(name)), ReadFile(QDir(works[run]).filePath(name)))
                << run << ' ' << name.toStdString();
    }
    for (const QString& name : pages)
        EXPECT_NE(reports[0].copied.contains(name), reports[1].copied.contains(name)) << name.toStdString();
    EXPECT_EQ(FolderContents(m_import).keys(), pages); // no temporary left
}

} // namespace
