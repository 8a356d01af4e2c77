// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the built inkferry-pages: add and list as a user would.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "settings/PageSettings.h"
#include "testsupport/CompanionRunner.h"

namespace {

// Drives the built inkferry-pages as a separate process and checks what a caller can observe: exit
// code, stdout lines, stderr and the page files left in a work folder. The fixture gives each test
// its own temporary tree, writes input files there and passes their paths to Execute, which points
// the program's home, config and runtime folders into that tree. Page numbers continue from what
// the work folder already holds, so the order of the add runs within a test decides the numbers it
// expects. Exit code 0 means success, 1 failing input or folders, 2 a refused command line.
struct CliRun {
    // -1 is none of the codes the tests expect, so an unset value cannot pass for a result.
    int exitCode = -1;
    QStringList out;
    QString err;
};

// googletest builds a new fixture for each test, so page numbers start again at 1 and nothing
// carries over from one test to the next.
class CompanionCliTest : public ::testing::Test {
protected:
    // A fatal failure here makes googletest skip the test body, so no run starts against folders
    // that could not be made.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(m_in));
        ASSERT_TRUE(QDir().mkpath(m_runtime));
        // The XDG rules want a runtime folder that only its owner can enter. Qt warns on stderr
        // about other permissions, which would upset the test that expects stderr to be empty.
        QFile::setPermissions(m_runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Starts from the caller's whole environment and then redirects the folders, so language
    // variables of the caller still reach the program. Tests using this fixture therefore look for
    // paths and option names in stderr rather than for whole sentences.
    CliRun Execute(const QStringList& arguments, const QMap<QString, QString>& environment = {}) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", m_runtime);
        env.insert("HOME", m_dir.path()); // the user's own folders stay untouched
        env.insert("XDG_CONFIG_HOME", m_dir.filePath("config"));
        // Inserted last, so a test's own variables win over both the inherited ones and the
        // folders set above.
        for (auto it = environment.cbegin(); it != environment.cend(); ++it)
            env.insert(it.key(), it.value());
        const CompanionRun companion = RunCompanion(arguments, env);
        return CliRun{companion.exitCode, companion.OutLines(), companion.Err()};
    }

    // The picture is red with one black pixel in the bottom left corner. EXPECT is used because
    // googletest's ASSERT macros only compile in functions returning void.
    QString WritePicture(const QString& name) const
    {
        QImage image(9, 4, QImage::Format_RGB32);
        image.fill(qRgb(200, 30, 30));
        image.setPixel(0, 3, qRgb(0, 0, 0));
        EXPECT_TRUE(image.save(m_in + u'/' + name));
        return m_in + u'/' + name;
    }

    // The QFile is closed when it goes out of scope on return, so the bytes are flushed before a
    // caller starts the program on the returned path.
    QString WriteFile(const QString& name, const QByteArray& bytes) const
    {
        QFile file(m_in + u'/' + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    // Builds the full path that add prints, the number padded with zeros to five digits: Page(7)
    // ends in "/00007.bmp" and Page(11) in "/00011.bmp".
    QString Page(int number) const
    {
        return m_work + QStringLiteral("/%1.bmp").arg(number, 5, 10, QLatin1Char('0'));
    }

    // Must stay declared before the three paths below: members are initialised in declaration
    // order, and their initialisers call m_dir.filePath().
    QTemporaryDir m_dir;
    QString m_in = m_dir.filePath("in");
    QString m_work = m_dir.filePath("work"); // made by add
    QString m_runtime = m_dir.filePath("runtime");
};

TEST_F(CompanionCliTest, AddPrintsEveryPageInOrderAndListShowsThem)
{
    const QString text = WriteFile("b.txt", QByteArray("line\n").repeated(40)); // two pages
    const QString picture = WritePicture("a.png");
    const CliRun added = Execute({"add", "--work", m_work, text, picture});
    EXPECT_EQ(added.exitCode, 0) << added.err.toStdString();
    EXPECT_EQ(added.out, (QStringList{Page(1), Page(2), Page(3)}));
    EXPECT_FALSE(added.err.contains("done")); // no progress when stderr is no terminal

    // A second run over the same work folder goes on at 4 and prints only the page it added, not
    // the three already there.
    const CliRun again = Execute({"add", "--work", m_work, picture});
    EXPECT_EQ(again.out, QStringList{Page(4)});

    const CliRun listed = Execute({"list", "--work", m_work});
    EXPECT_EQ(listed.exitCode, 0);
    // list prints bare file names, whereas add prints full paths.
    EXPECT_EQ(listed.out, (QStringList{"00001.bmp", "00002.bmp", "00003.bmp", "00004.bmp"}));
}

TEST_F(CompanionCliTest, FailuresAreNamedAndTheRestIsWritten)
{
    const QString broken = WriteFile("broken.png", "no picture");
    const QString missing = m_in + "/missing.txt";
    const QString good = WritePicture("good.png");
    const CliRun run = Execute({"add", "--work", m_work, good, missing, broken});
    // One bad input is enough for exit code 1, even though the good picture still became a page
    // and was printed.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, QStringList{Page(1)});
    EXPECT_TRUE(run.err.contains(broken)) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(missing)) << run.err.toStdString();
}

TEST_F(CompanionCliTest, SettingsFileAndDitherOverride)
{
    PageSettings settings = DefaultPageSettings();
    settings.Dither = 1;
    // The settings file is the raw memory of PageSettings, so this test and the program must be
    // built with the same layout of that struct.
    const QString file =
        WriteFile("init.data", QByteArray(reinterpret_cast<const char*>(&settings), sizeof settings));
    // A grey ramp from 0 to 255, one level per column, has the intermediate tones that dithering
    // changes; a purely black or white picture could come out the same either way.
    QImage ramp(256, 40, QImage::Format_RGB32);
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 40; ++y)
            ramp.setPixel(x, y, qRgb(x, x, x));
    ASSERT_TRUE(ramp.save(m_in + "/ramp.png"));

    // Three runs give three pages: page 1 dithers through the settings file, page 2 uses the same
    // file but switches dithering off by flag, and page 3 has no file and switches it on by flag.
    ASSERT_EQ(Execute({"add", "--work", m_work, "--settings", file, m_in + "/ramp.png"}).exitCode, 0);
    ASSERT_EQ(
        Execute({"add", "--work", m_work, "--settings", file, "--no-dither", m_in + "/ramp.png"}).exitCode,
        0);
    ASSERT_EQ(Execute({"add", "--work", m_work, "--dither", m_in + "/ramp.png"}).exitCode, 0);
    QFile first(Page(1)), second(Page(2)), third(Page(3));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly) &&
                third.open(QIODevice::ReadOnly));
    const QByteArray dithered = first.readAll();
    EXPECT_NE(dithered, second.readAll());
    // Equal bytes also mean that the default settings written to the file match what the program
    // uses without one, apart from dithering.
    EXPECT_EQ(dithered, third.readAll());

    const CliRun unreadable =
        Execute({"add", "--work", m_work, "--settings", m_in + "/none.data", m_in + "/ramp.png"});
    // A settings file that cannot be read counts as failing input, hence 1 and not the 2 of a
    // usage error.
    EXPECT_EQ(unreadable.exitCode, 1);
}

TEST_F(CompanionCliTest, AddSaysWhenATextIsReadInAGuessedEncodingAndReadsANamedOne)
{
    // Latin-1 with too few bytes beyond ASCII for the guess to be sure.
    const QString text = WriteFile("latin1.txt", QString::fromUtf8("café crème\n").toLatin1());
    const CliRun guessed = Execute({"add", "--work", m_work, text});
    EXPECT_EQ(guessed.exitCode, 0) << guessed.err.toStdString();
    EXPECT_EQ(guessed.out, QStringList{Page(1)});
    EXPECT_TRUE(guessed.err.contains(text + ": read as ")) << guessed.err.toStdString();
    EXPECT_TRUE(guessed.err.contains("--encoding")) << guessed.err.toStdString();

    const CliRun named = Execute({"add", "--work", m_work, "--encoding", "ISO-8859-1", text});
    EXPECT_EQ(named.exitCode, 0) << named.err.toStdString();
    EXPECT_EQ(named.out, QStringList{Page(2)});
    EXPECT_TRUE(named.err.isEmpty()) << named.err.toStdString();
    const CliRun utf8 =
        Execute({"add", "--work", m_work, WriteFile("utf8.txt", QString::fromUtf8("café crème\n").toUtf8())});
    QFile latin1Page(Page(2)), utf8Page(Page(3));
    ASSERT_TRUE(latin1Page.open(QIODevice::ReadOnly) && utf8Page.open(QIODevice::ReadOnly));
    // An empty stderr alone would not prove that the named encoding was applied. The same words
    // from a UTF-8 file must give the same page, byte for byte.
    EXPECT_EQ(latin1Page.readAll(), utf8Page.readAll());
}

TEST_F(CompanionCliTest, AddReadsAozoraTextsAndSetsTextVertically)
{
    // The text holds a reading in 《》 and a page break note. Once the markup is understood, the
    // break splits it into two pages, so the page count tells whether it was.
    const QString aozora =
        WriteFile("aozora.txt", QString::fromUtf8("吾輩《わがはい》\n［＃改ページ］\n猫\n").toUtf8());
    const CliRun plain = Execute({"add", "--work", m_work, aozora});
    EXPECT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    EXPECT_EQ(plain.out, QStringList{Page(1)}); // off by default: one page, the markup as text
    const CliRun marked = Execute({"add", "--work", m_work, "--aozora", "auto", aozora});
    EXPECT_EQ(marked.exitCode, 0) << marked.err.toStdString();
    EXPECT_EQ(marked.out, (QStringList{Page(2), Page(3)}));
    const CliRun dropped = Execute({"add", "--work", m_work, "--aozora", "on", "--ruby", "drop", aozora});
    EXPECT_EQ(dropped.out, (QStringList{Page(4), Page(5)}));

    const QString text = WriteFile("vertical.txt", QString::fromUtf8("縦書き。\n").toUtf8());
    const CliRun vertical = Execute({"add", "--work", m_work, "--vertical", text});
    EXPECT_EQ(vertical.exitCode, 0) << vertical.err.toStdString();
    ASSERT_EQ(vertical.out, QStringList{Page(6)});
    const CliRun horizontal = Execute({"add", "--work", m_work, "--kinsoku", text});
    ASSERT_EQ(horizontal.out, QStringList{Page(7)});
    QImage verticalPage(Page(6)), horizontalPage(Page(7));
    ASSERT_FALSE(verticalPage.isNull());
    // Vertical: the first character at the top of the rightmost column, none at the top left.
    const auto inkIn = [](const QImage& page, int left, int top) {
        // Scans a 16 by 16 square and stops at the first pixel darker than mid grey. With left 580
        // and top 4 it covers x 580 to 595 and y 4 to 19.
        for (int y = top; y < top + 16; ++y)
            for (int x = left; x < left + 16; ++x)
                if (qGray(page.pixel(x, y)) < 128)
                    return true;
        return false;
    };
    EXPECT_TRUE(inkIn(verticalPage, 580, 4));
    EXPECT_FALSE(inkIn(verticalPage, 4, 4));
    EXPECT_TRUE(inkIn(horizontalPage, 4, 4));
    EXPECT_FALSE(inkIn(horizontalPage, 580, 4));

    // The options file's choices, as the window saved them, unless a flag says otherwise.
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath("config/Vellumo")));
    // This is below the XDG_CONFIG_HOME that Execute sets. The runs above had no options file;
    // each run from here on reads this one, so moving a run across this point changes its result.
    QFile options(m_dir.filePath("config/Vellumo/inkferry.conf"));
    ASSERT_TRUE(options.open(QIODevice::WriteOnly));
    options.write("[processing]\naozora=on\nvertical=true\n");
    options.close();
    // Two pages without any flag show that aozora=on came from the file; the next run gets one
    // page because its flag overrides that.
    EXPECT_EQ(Execute({"add", "--work", m_work, aozora}).out, (QStringList{Page(8), Page(9)}));
    EXPECT_EQ(Execute({"add", "--work", m_work, "--aozora", "off", aozora}).out, QStringList{Page(10)});
    const CliRun flat = Execute({"add", "--work", m_work, "--no-vertical", text});
    ASSERT_EQ(flat.out, QStringList{Page(11)});
    QFile flatPage(Page(11)), kinsokuPage(Page(7));
    ASSERT_TRUE(flatPage.open(QIODevice::ReadOnly) && kinsokuPage.open(QIODevice::ReadOnly));
    // Page 7 was set horizontally before the options file existed. Equality shows that
    // --no-vertical fully undoes vertical=true; the text has no markup for aozora=on to act on.
    EXPECT_EQ(flatPage.readAll(), kinsokuPage.readAll());
}

TEST_F(CompanionCliTest, NeverOpensADisplay)
{
    // A text batch runs offscreen even where a display is configured; a picture batch loads no
    // platform at all, so even an unusable one is never touched.
    const QString text = WriteFile("t.txt", "text");
    // A Qt GUI program aborts when its platform plugin cannot start, so exit code 0 is the
    // evidence here.
    const CliRun withText =
        Execute({"add", "--work", m_work, text}, {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":97"}});
    EXPECT_EQ(withText.exitCode, 0) << withText.err.toStdString();
    const QString picture = WritePicture("p.png");
    const CliRun pictureOnly =
        Execute({"add", "--work", m_work, picture}, {{"QT_QPA_PLATFORM", "no-such-platform"}});
    EXPECT_EQ(pictureOnly.exitCode, 0) << pictureOnly.err.toStdString();
}

struct UsageCase {
    // Becomes part of the test's name, so it must be unique within the list and use only letters
    // and digits.
    const char* name;
    QStringList arguments;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const UsageCase& c, std::ostream* out)
{
    *out << c.name;
}

// CompanionCliTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CompanionUsageTest : public CompanionCliTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(CompanionUsageTest, ExitsWithTwo)
{
    // The files named in the cases do not exist, which alone would give 1. Getting 2 shows that
    // the arguments are judged before any input is opened.
    const CliRun run = Execute(GetParam().arguments);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_FALSE(run.err.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Errors, CompanionUsageTest,
    ::testing::Values(UsageCase{"AddWithoutPath", {"add"}},
                      UsageCase{"BothDitherSwitches", {"add", "--dither", "--no-dither", "a.png"}},
                      UsageCase{"UnknownOption", {"add", "--colour", "a.png"}},
                      UsageCase{"UnknownEncoding", {"add", "--encoding", "no-such-encoding", "a.txt"}},
                      UsageCase{"UnknownAozoraMode", {"add", "--aozora", "yes", "a.txt"}},
                      UsageCase{"UnknownRubyMode", {"add", "--ruby", "hide", "a.txt"}},
                      UsageCase{"BothKinsokuSwitches", {"add", "--kinsoku", "--no-kinsoku", "a.txt"}},
                      UsageCase{"BothVerticalSwitches", {"add", "--vertical", "--no-vertical", "a.txt"}},
                      UsageCase{"ListWithArgument", {"list", "extra"}}),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

TEST_F(CompanionCliTest, ListOfAMissingFolderFails)
{
    // The command line is well formed here, so the missing folder gives 1 rather than 2.
    EXPECT_EQ(Execute({"list", "--work", m_dir.filePath("nothing-here")}).exitCode, 1);
}

} // namespace
