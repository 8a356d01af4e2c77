// SPDX-License-Identifier: GPL-3.0-or-later
// inkferry-pages against hostile input, run as a user would run it: nothing aborts, nothing
// waits forever, stderr carries the program's own lines, and every refusal says why.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "testsupport/CompanionRunner.h"
#include "testsupport/TestVolume.h"

// Memory-limit cases cannot run under AddressSanitizer, which reserves terabytes of address space.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

namespace {

class HostileCliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(m_in));
    }

    QString In(const QString& name) const { return m_in + u'/' + name; }

    QString Picture(const QString& name) const
    {
        QImage picture(31, 17, QImage::Format_RGB32);
        picture.fill(qRgb(200, 40, 90));
        EXPECT_TRUE(picture.save(In(name), "PNG"));
        return In(name);
    }

    QString Text(const QString& name, const QByteArray& bytes = QByteArray("line\n").repeated(40)) const
    {
        EXPECT_TRUE(WriteFile(In(name), bytes));
        return In(name);
    }

    QString Page(int number) const
    {
        return m_work + QStringLiteral("/%1.bmp").arg(number, 5, 10, QLatin1Char('0'));
    }

    QTemporaryDir m_dir;
    QString m_in = m_dir.filePath("in");
    QString m_work = m_dir.filePath("work");
    CompanionRunner m_runner{m_dir.filePath("home")};
};

const char kDrawing[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60\" height=\"30\">"
    "<rect width=\"60\" height=\"30\" fill=\"#ccc\"/><text x=\"4\" y=\"20\">Hi</text></svg>";

// Before, a drawing with text aborted the picture-only run ("Must construct a QGuiApplication").
TEST_F(HostileCliTest, DrawingsWithTextBecomePagesWhateverTheirName)
{
    const QString a = Picture("a.png");
    const QString b = Text("b.svg", kDrawing);
    const QString c = Picture("c.png");
    const QString d = Text("d.png", kDrawing); // a drawing under a picture's name
    const CompanionRun added = m_runner.Run({"add", "--work", m_work, a, b, c, d});
    EXPECT_EQ(added.exitCode, 0) << added.Err().toStdString();
    EXPECT_EQ(added.OutLines(), (QStringList{Page(1), Page(2), Page(3), Page(4)}));

    const CompanionRun converted = m_runner.Run({"convert", d, m_dir.filePath("d.bmp")});
    EXPECT_EQ(converted.exitCode, 0) << converted.Err().toStdString();
    EXPECT_TRUE(QFileInfo::exists(m_dir.filePath("d.bmp")));
}

// Before, Qt took "-platform notes.txt" from the path list as its own option and aborted.
TEST_F(HostileCliTest, QtNeverSeesTheArguments)
{
    const QString notes = Text("notes.txt");
    const CompanionRun run = m_runner.Run({"add", "--work", m_work, "--", "-platform", notes});
    EXPECT_NE(run.exitCode, -1) << run.Err().toStdString(); // no crash
    EXPECT_EQ(run.exitCode, 1);                             // "-platform" has no extension: skipped
    EXPECT_EQ(run.OutLines(), (QStringList{Page(1), Page(2)}));
    EXPECT_FALSE(run.Err().contains("platform plugin")) << run.Err().toStdString();
}

struct ShellCase {
    const char* label;
    const char* script; // $PAGES is the program, $IN the pictures' folder, $WORK a work folder
};

void PrintTo(const ShellCase& c, std::ostream* out)
{
    *out << c.label;
}

class NonUtf8NameTest : public HostileCliTest, public ::testing::WithParamInterface<ShellCase> {};

// Before, a Shift_JIS name could not be opened ("Cannot open .../\uFFFDe\uFFFDX\uFFFDg.png") and a
// work folder named "\xff\xfe" was made and filled under another name, exit 0.
TEST_P(NonUtf8NameTest, IsRefusedWithTheReasonAndNothingIsMade)
{
    Picture("a.png");
    const QString script =
        QStringLiteral("IN='%1'; WORK='%2'; cp \"$IN/a.png\" \"$IN/$(printf '\\203e\\203X\\203g.png')\"; %3")
            .arg(m_in, m_work, QString::fromUtf8(GetParam().script));
    const CompanionRun run = m_runner.RunShell(script);
    EXPECT_EQ(run.exitCode, 2) << run.Err().toStdString();
    EXPECT_TRUE(run.Err().contains("not valid UTF-8")) << run.Err().toStdString();
    EXPECT_TRUE(run.OutLines().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(m_work));
    EXPECT_TRUE(
        QDir(m_dir.filePath("home")).entryList({QStringLiteral("*\uFFFD*")}, QDir::AllEntries).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Names, NonUtf8NameTest,
    ::testing::Values(
        ShellCase{"WorkFolder", "\"$PAGES\" add --work \"$(printf 'W\\377\\376')\" \"$IN/a.png\""},
        ShellCase{"AddSource", "\"$PAGES\" add --work \"$WORK\" \"$IN/$(printf '\\203e\\203X\\203g.png')\""},
        ShellCase{"ConvertSource",
                  "\"$PAGES\" convert \"$IN/$(printf '\\203e\\203X\\203g.png')\" \"$WORK.bmp\""},
        ShellCase{"ConvertPage", "\"$PAGES\" convert \"$IN/a.png\" \"$(printf 'p\\377.bmp')\""}),
    [](const ::testing::TestParamInfo<ShellCase>& info) { return std::string(info.param.label); });

struct ArgumentsCase {
    const char* label;
    QStringList arguments; // "PIC" is a picture, "WORK" the work folder
};

void PrintTo(const ArgumentsCase& c, std::ostream* out)
{
    *out << c.label;
}

class EmptyPathTest : public HostileCliTest, public ::testing::WithParamInterface<ArgumentsCase> {};

// Before, `add --work W ""` exited 0 with no page and no message.
TEST_P(EmptyPathTest, IsAUsageError)
{
    QStringList arguments = GetParam().arguments;
    arguments.replaceInStrings(QStringLiteral("PIC"), Picture("a.png"));
    arguments.replaceInStrings(QStringLiteral("WORK"), m_work);
    const CompanionRun run = m_runner.Run(arguments);
    EXPECT_EQ(run.exitCode, 2) << run.Err().toStdString();
    EXPECT_TRUE(run.Err().contains("empty")) << run.Err().toStdString();
    EXPECT_TRUE(run.OutLines().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Paths, EmptyPathTest,
    ::testing::Values(ArgumentsCase{"AddPath", {"add", "--work", "WORK", ""}},
                      ArgumentsCase{"AddPathAmongOthers", {"add", "--work", "WORK", "PIC", ""}},
                      ArgumentsCase{"AddWork", {"add", "--work", "", "PIC"}},
                      ArgumentsCase{"ConvertSource", {"convert", "", "WORK.bmp"}},
                      ArgumentsCase{"ConvertPage", {"convert", "PIC", ""}}),
    [](const ::testing::TestParamInfo<ArgumentsCase>& info) { return std::string(info.param.label); });

// Before, one text that succeeded left hundreds of Qt's font notes on stderr.
TEST_F(HostileCliTest, StderrCarriesOurLinesOnly)
{
    const QString notes = Text("notes.txt", QByteArray("日本語のテキスト and some text\n").repeated(50));
    const QString picture = Picture("p.png");
    const CompanionRun clean = m_runner.Run({"add", "--work", m_work, notes, picture});
    EXPECT_EQ(clean.exitCode, 0);
    EXPECT_EQ(clean.Err(), QString()) << clean.Err().toStdString();

    const QString damaged = In("damaged.bmp");
    QImage(300, 200, QImage::Format_RGB32).save(damaged, "BMP");
    {
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(file.size() / 2));
    }
    const CompanionRun refused = m_runner.Run({"add", "--work", m_work, damaged});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.Err().count(u'\n'), 1) << refused.Err().toStdString();
    EXPECT_TRUE(refused.Err().contains(damaged)) << refused.Err().toStdString();
    EXPECT_TRUE(refused.Err().contains("damaged")) << refused.Err().toStdString();
}

class NotRegularSourceTest : public HostileCliTest, public ::testing::WithParamInterface<ArgumentsCase> {};

// Before, each of these waited forever in open, or read /dev/zero until memory ran out.
TEST_P(NotRegularSourceTest, IsRefusedAtOnce)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(In("fifo.png")).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(In("fifo.txt")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", In("zero.txt")));
    ASSERT_TRUE(QFile::link("/dev/urandom", In("random.png")));
    QStringList arguments = GetParam().arguments;
    arguments.replaceInStrings(QStringLiteral("IN/"), m_in + u'/');
    arguments.replaceInStrings(QStringLiteral("WORK"), m_work);
    const CompanionRun run = m_runner.Run(arguments);
    EXPECT_EQ(run.exitCode, 1) << run.Err().toStdString();
    EXPECT_TRUE(run.Err().contains("not a regular file")) << run.Err().toStdString();
    EXPECT_TRUE(run.OutLines().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Sources, NotRegularSourceTest,
    ::testing::Values(ArgumentsCase{"ConvertFifo", {"convert", "IN/fifo.png", "WORK.bmp"}},
                      ArgumentsCase{"AddFifoPicture", {"add", "--work", "WORK", "IN/fifo.png"}},
                      ArgumentsCase{"AddFifoText", {"add", "--work", "WORK", "IN/fifo.txt"}},
                      ArgumentsCase{"AddZeroAsText", {"add", "--work", "WORK", "IN/zero.txt"}},
                      ArgumentsCase{"AddRandomAsPicture", {"add", "--work", "WORK", "IN/random.png"}}),
    [](const ::testing::TestParamInfo<ArgumentsCase>& info) { return std::string(info.param.label); });

// Before, running out of memory on a large text ended the program on an uncaught std::bad_alloc.
TEST_F(HostileCliTest, ATextTooLargeForTheMemoryIsRefused)
{
    if (kUnderAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
    const QString big = In("big.txt");
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(200) * 1024 * 1024)); // sparse
    }
    CompanionRunner limited(m_dir.filePath("home"));
    limited.childSetup = [] {
        rlimit limit{700ul << 20, 700ul << 20};
        ::setrlimit(RLIMIT_AS, &limit);
    };
    const CompanionRun run = limited.Run({"add", "--work", m_work, big});
    EXPECT_EQ(run.exitCode, 1) << run.Err().toStdString();
    EXPECT_TRUE(run.Err().contains("too large for the memory available")) << run.Err().toStdString();
}

// Before, reading a text reserved room for the largest text allowed, so under a limit that leaves
// plenty for the work a text of a few bytes was refused as too large.
TEST_F(HostileCliTest, ASmallTextUnderAMemoryLimitBecomesAPage)
{
    if (kUnderAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
    const QString small = In("small.txt");
    {
        QFile file(small);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_GT(file.write("A short note.\n"), 0);
    }
    CompanionRunner limited(m_dir.filePath("home"));
    limited.childSetup = [] {
        rlimit limit{400ul << 20, 400ul << 20};
        ::setrlimit(RLIMIT_AS, &limit);
    };
    const CompanionRun run = limited.Run({"add", "--work", m_work, "--jobs", "1", small});
    EXPECT_EQ(run.exitCode, 0) << run.Err().toStdString();
    EXPECT_TRUE(QFileInfo::exists(m_work + QStringLiteral("/00001.bmp"))) << run.Err().toStdString();
}

// Before, a picture that found no memory for its decoding was "not a picture that can be read".
TEST_F(HostileCliTest, APictureTooLargeForTheMemoryIsRefused)
{
    if (kUnderAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
    // 64 megapixels at one bit a pixel: an 8 MB file that takes 256 MB once in the raster layout.
    QImage mono(8000, 8000, QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mono.fill(1);
    const QString big = In("big.bmp");
    ASSERT_TRUE(mono.save(big, "BMP"));
    CompanionRunner limited(m_dir.filePath("home"));
    limited.childSetup = [] {
        rlimit limit{250ul << 20, 250ul << 20};
        ::setrlimit(RLIMIT_AS, &limit);
    };
    const CompanionRun run = limited.Run({"convert", big, m_dir.filePath("p.bmp")});
    EXPECT_EQ(run.exitCode, 1) << run.Err().toStdString();
    EXPECT_TRUE(run.Err().contains("too large for the memory available")) << run.Err().toStdString();
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("p.bmp")));
}

// Threads as the system gives them: a stack limit far beyond the address-space limit leaves room
// for no thread at all, or for a few.
struct ThreadLimitCase {
    const char* name;
    rlim_t stackBytes;
    rlim_t addressSpaceBytes;
    const char* jobs;
    int exitCode;
};

class HostileCliThreadsTest : public HostileCliTest, public ::testing::WithParamInterface<ThreadLimitCase> {};

// Before, --jobs 100000, or a thread the system would not give, ended in SIGABRT (an uncaught
// std::system_error) before any page.
TEST_P(HostileCliThreadsTest, ThreadsTheSystemWillNotGiveNeverAbort)
{
    if (kUnderAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
    const ThreadLimitCase c = GetParam();
    const QStringList pictures{Picture("a.png"), Picture("b.png"), Picture("c.png")};
    CompanionRunner limited(m_dir.filePath("home"));
    if (c.stackBytes > 0) {
        limited.childSetup = [c] {
            const rlimit stack{c.stackBytes, c.stackBytes};
            ::setrlimit(RLIMIT_STACK, &stack);
            const rlimit space{c.addressSpaceBytes, c.addressSpaceBytes};
            ::setrlimit(RLIMIT_AS, &space);
        };
    }
    const CompanionRun run = limited.Run(QStringList{"add", "--work", m_work, "--jobs", c.jobs} + pictures);
    ASSERT_EQ(run.exitCode, c.exitCode) << run.Err().toStdString();
    if (c.exitCode == 0) {
        EXPECT_EQ(run.OutLines(), (QStringList{Page(1), Page(2), Page(3)})) << run.Err().toStdString();
    } else {
        EXPECT_TRUE(run.Err().contains("No thread could be started")) << run.Err().toStdString();
        EXPECT_FALSE(QFileInfo::exists(Page(1)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Threads, HostileCliThreadsTest,
    ::testing::Values(ThreadLimitCase{"FarMoreThanTheCores", 0, 0, "100000", 0},
                      ThreadLimitCase{"FewerThanAsked", 512ul << 20, 1800ul << 20, "16", 0},
                      ThreadLimitCase{"None", 4096ul << 20, 3000ul << 20, "4", 1}),
    [](const ::testing::TestParamInfo<ThreadLimitCase>& info) { return std::string(info.param.name); });

// Before, a full disk said "Unknown error".
TEST_F(HostileCliTest, AFullDiskSaysWhatTheSystemSaid)
{
    TmpfsVolume volume(qint64(300) * 1024);
    if (!volume.IsMounted())
        GTEST_SKIP() << "cannot mount a tmpfs here: " << volume.Error().toStdString();
    const QString work = volume.Root() + "work";
    const CompanionRun added = m_runner.Run({"add", "--work", work, Text("two.txt")});
    EXPECT_EQ(added.exitCode, 1);
    EXPECT_EQ(added.OutLines().size(), 1);
    EXPECT_TRUE(added.Err().contains("No space left on device")) << added.Err().toStdString();
    EXPECT_FALSE(added.Err().contains("Unknown error")) << added.Err().toStdString();

    const CompanionRun converted = m_runner.Run({"convert", Picture("p.png"), volume.Root() + "p.bmp"});
    EXPECT_EQ(converted.exitCode, 1);
    EXPECT_TRUE(converted.Err().contains("No space left on device")) << converted.Err().toStdString();
    EXPECT_FALSE(converted.Err().contains("Unknown error")) << converted.Err().toStdString();
}

// Before, an interrupted run left its hand-over file and half-written pages for good.
TEST_F(HostileCliTest, ALaterRunRemovesWhatAnEndedRunLeft)
{
    ASSERT_TRUE(QDir().mkpath(m_work));
    const std::time_t old = std::time(nullptr) - 3600;
    const timespec times[2] = {{old, 0}, {old, 0}};
    const QStringList stale{"~txt.0123456789abcdef.png", "~bmp.fedcba9876543210.png",
                            ".00007.bmp.1a2b3c4d.part", "~txt.png"};
    for (const QString& name : stale) {
        ASSERT_TRUE(WriteFile(m_work + u'/' + name, "left over"));
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(m_work + u'/' + name).constData(), times, 0), 0);
    }
    const QString fresh = m_work + "/~txt.00000000000000aa.png"; // another run may be making it
    const QString users = m_work + "/~notes.txt";
    ASSERT_TRUE(WriteFile(fresh, "in use"));
    ASSERT_TRUE(WriteFile(users, "the user's"));
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(users).constData(), times, 0), 0);

    const CompanionRun run = m_runner.Run({"add", "--work", m_work, Picture("a.png")});
    EXPECT_EQ(run.exitCode, 0) << run.Err().toStdString();
    for (const QString& name : stale)
        EXPECT_FALSE(QFileInfo::exists(m_work + u'/' + name)) << name.toStdString();
    EXPECT_TRUE(QFileInfo::exists(fresh));
    EXPECT_EQ(ReadFile(users), "the user's");
}

} // namespace
