// SPDX-License-Identifier: GPL-3.0-or-later
// The companion's manners as a command-line tool: its language, its help, its usage errors.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cstring>

#include "companion/CommandTable.h"
#include "testsupport/CompanionRunner.h"

namespace {

// Checks the exact words inkferry-pages prints, in English and Japanese, along with its help,
// version and usage errors. Each run starts from a nearly empty environment, so the language
// depends only on the variables a test passes; with none, the output is English, and the help and
// usage tests rely on that. The command names come from the kCommands table, which ties the table,
// the launcher's listing and each command's own help together. Output is kept as whole strings
// rather than lines, so that line breaks and extra text count in the comparisons.
struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

class CompanionConventionsTest : public ::testing::Test {
protected:
    // Runs inkferry-pages with only the variables given (besides a scratch home), so that the
    // caller's language settings do not leak in.
    Outcome Execute(const QStringList& arguments, const QStringList& variables = {}) const
    {
        // Starts empty instead of copying the system environment; HOME, the config folder and PATH
        // are all that a run gets by default.
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("HOME"), m_home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
        // Splits at the first '=' only: "LC_ALL=C.UTF-8" gives the name LC_ALL and the value
        // C.UTF-8, and a further '=' would stay in the value. The list is applied last, so it can
        // also replace the defaults above.
        for (const QString& variable : variables)
            environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
        const CompanionRun run = RunCompanion(arguments, environment);
        return Outcome{run.exitCode, run.Out(), run.Err()};
    }

    // A root that is not the device: no IMPORT, EXPORT or BACKUP.
    QString NotADevice() const { return m_home.path(); }
    // Creates the folder on each call, which does no harm when it already exists. Tests need it
    // where a missing work folder would fail first and hide the message they are after.
    QString Work() const
    {
        QDir().mkpath(m_home.filePath(QStringLiteral("work")));
        return m_home.filePath(QStringLiteral("work"));
    }

    // Removed with the fixture after each test, along with the work folder and the files written
    // below it.
    QTemporaryDir m_home;
};

// Before, the device warning alone was Japanese (under C too) and without the command's name,
// while every other line was English.
TEST_F(CompanionConventionsTest, MessagesFollowTheLanguageAsCommandLineToolsDo)
{
    // The three commands fail in different ways: no device, no work folder, and no argument. Their
    // order here is the order of the messages in both arrays below, which the loop picks by index
    // 0, 1 and 2.
    const QStringList send{QStringLiteral("send"), QStringLiteral("--work"), Work(),
                           QStringLiteral("--device"), NotADevice()};
    const QStringList list{QStringLiteral("list"), QStringLiteral("--work"),
                           m_home.filePath(QStringLiteral("nowhere"))};
    const QStringList usage{QStringLiteral("add")};
    // list.last() is the path of the folder that does not exist, so the expected message carries
    // this run's temporary path.
    const QString english[] = {
        QStringLiteral("inkferry-pages send: WG-N10 not found."),
        QStringLiteral("inkferry-pages list: the work folder %1 does not exist").arg(list.last()),
        QStringLiteral("inkferry-pages add: no PATH given\nTry 'inkferry-pages --help'."),
    };
    const QString japanese[] = {
        QStringLiteral("inkferry-pages send: WG-N10が見つかりません。"),
        QStringLiteral("inkferry-pages list: ワークフォルダー %1 がありません").arg(list.last()),
        QStringLiteral("inkferry-pages add: PATH が指定されていません\n詳しくは 'inkferry-pages --help' "
                       "を実行してください。"),
    };
    // The cases cover the usual precedence. LC_MESSAGES beats LANG, so en_US with
    // LC_MESSAGES=ja_JP.UTF-8 is Japanese. LANGUAGE=ja has no effect when LC_ALL selects the C
    // locale. A language without a translation, such as French, falls back to English.
    const struct {
        QStringList variables;
        const QString* expected;
    } cases[] = {
        {{}, english},
        {{QStringLiteral("LANG=C")}, english},
        {{QStringLiteral("LC_ALL=C.UTF-8"), QStringLiteral("LANGUAGE=ja")}, english},
        {{QStringLiteral("LANG=en_US.UTF-8")}, english},
        {{QStringLiteral("LANG=fr_FR.UTF-8")}, english},
        {{QStringLiteral("LANG=ja_JP.UTF-8")}, japanese},
        {{QStringLiteral("LANG=en_US.UTF-8"), QStringLiteral("LC_MESSAGES=ja_JP.UTF-8")}, japanese},
    };
    for (const auto& c : cases) {
        const QString where = c.variables.join(u' ');
        // Only the first line is compared for send, so further lines may follow it. The other two
        // compare all of stderr apart from surrounding white space, so an additional line there
        // would fail. The conversion to std::string lets googletest print the texts readably.
        EXPECT_EQ(Execute(send, c.variables).err.section(u'\n', 0, 0).toStdString(),
                  c.expected[0].toStdString())
            << where.toStdString();
        EXPECT_EQ(Execute(list, c.variables).err.trimmed().toStdString(), c.expected[1].toStdString())
            << where.toStdString();
        EXPECT_EQ(Execute(usage, c.variables).err.trimmed().toStdString(), c.expected[2].toStdString())
            << where.toStdString();
    }
}

// Before, under a Japanese locale the reason a file was refused stayed English.
TEST_F(CompanionConventionsTest, ARefusalsReasonIsInTheUsersLanguageToo)
{
    const QString missing = m_home.filePath(QStringLiteral("missing.png"));
    const QStringList add{QStringLiteral("add"), QStringLiteral("--work"), Work(), missing};
    // The path appears twice in the message, as the prefix and inside the reason; a single arg()
    // call replaces both %1 markers.
    EXPECT_EQ(Execute(add, {QStringLiteral("LANG=C")}).err.trimmed(),
              QStringLiteral("inkferry-pages add: %1: Cannot open %1.").arg(missing));
    EXPECT_EQ(Execute(add, {QStringLiteral("LANG=ja_JP.UTF-8")}).err.trimmed(),
              QStringLiteral("inkferry-pages add: %1: %1 を開けません。").arg(missing));
}

// The one table the launcher and the programs are made from.
const QStringList kCommandNames = [] {
    // Keeps the table's order, which the help test compares as well as the names.
    QStringList names;
    for (const CommandEntry& command : kCommands)
        names << QString::fromLatin1(command.name);
    return names;
}();
// The English pointer line without its line break; the usage test adds that.
const QString kTry = QStringLiteral("Try 'inkferry-pages --help'.");

TEST_F(CompanionConventionsTest, EveryCommandTakesHelpAndVersion)
{
    // Written out by hand on purpose of comparison: a command added to, removed from or moved
    // within the table fails here until this list is changed too.
    EXPECT_EQ(kCommandNames,
              (QStringList{QStringLiteral("convert"), QStringLiteral("add"), QStringLiteral("list"),
                           QStringLiteral("send"), QStringLiteral("move"), QStringLiteral("watch"),
                           QStringLiteral("eject")}));
    for (const QString& command : kCommandNames) {
        const Outcome help = Execute({command, QStringLiteral("--help")});
        EXPECT_EQ(help.exitCode, 0) << command.toStdString();
        // The space after the name makes sure that the whole name matched and not just the start
        // of a longer one.
        EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: inkferry-pages %1 ").arg(command)))
            << help.out.toStdString();
        EXPECT_TRUE(help.out.contains(QStringLiteral("--version"))) << command.toStdString();
        const Outcome version = Execute({command, QStringLiteral("--version")});
        EXPECT_EQ(version.exitCode, 0) << command.toStdString();
        // Compared as a whole, so a command must answer with the program's name and version, not
        // its own name, and print nothing else on stdout.
        EXPECT_EQ(version.out, QStringLiteral("inkferry-pages " INKFERRY_VERSION "\n"));
    }
    const Outcome version = Execute({QStringLiteral("--version")});
    EXPECT_EQ(version.out, QStringLiteral("inkferry-pages " INKFERRY_VERSION "\n"));
    const Outcome help = Execute({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    for (const CommandEntry& command : kCommands) {
        // Each command with its summary, as the launcher lists them.
        EXPECT_GT(std::strlen(command.summary), 0u) << command.name;
        // The width -8 pads the name on the right to eight columns, so "add" is followed by five
        // spaces of padding and the one separating space before its summary. The line breaks at
        // both ends pin the complete line; a name longer than eight letters would push its summary
        // out of the column.
        EXPECT_TRUE(help.out.contains(QStringLiteral("\n  %1 %2\n")
                                          .arg(QString::fromLatin1(command.name), -8)
                                          .arg(QString::fromLatin1(command.summary))))
            << help.out.toStdString();
    }
}

// CompanionCliTest.cpp has a different struct of this name. The unnamed namespace around each
// keeps them apart, so neither should move to a shared header as it is.
struct UsageCase {
    const char* name;
    QStringList arguments;
    // Holds the message without its line break and without the pointer to the help, which are the
    // same for each case and added in the test.
    QString firstLine;
};

// Inherits Execute with its bare environment, so the English first lines hold whatever language
// the caller uses.
class CompanionUsageLineTest : public CompanionConventionsTest,
                               public ::testing::WithParamInterface<UsageCase> {};

// A usage error is one line that says what is wrong and one that points at the help; nothing on
// stdout, nothing written.
TEST_P(CompanionUsageLineTest, IsOneLineAndAPointerToTheHelp)
{
    const Outcome run = Execute(GetParam().arguments);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.out.isEmpty());
    // Comparing the complete stderr enforces exactly two lines, each ended by a line break.
    EXPECT_EQ(run.err, GetParam().firstLine + u'\n' + kTry + u'\n');
    // Some cases pass '-' as a file name, and a program taking it literally could create a file
    // called "-". The check looks in the test's own working directory, so a leftover file of that
    // name fails each case.
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("-"))));
}

// The launcher quotes an unknown option with its dashes, as in '--frobnicate', while the commands
// quote the bare name, as in 'sharpen' or 'x'. For '-' there are two wordings: one for a plain
// argument and one that names the option it was given to.
INSTANTIATE_TEST_SUITE_P(
    Errors, CompanionUsageLineTest,
    ::testing::Values(
        UsageCase{"UnknownTopOption", {"--frobnicate"}, "inkferry-pages: unknown option '--frobnicate'"},
        UsageCase{"UnknownCommand", {"frobnicate"}, "inkferry-pages: unknown command 'frobnicate'"},
        UsageCase{"ConvertUnknownOption",
                  {"convert", "--sharpen", "a.png", "a.bmp"},
                  "inkferry-pages convert: Unknown option 'sharpen'."},
        UsageCase{
            "AddUnknownOption", {"add", "--colour", "a.png"}, "inkferry-pages add: Unknown option 'colour'."},
        UsageCase{"ListUnknownOption", {"list", "-x"}, "inkferry-pages list: Unknown option 'x'."},
        UsageCase{"SendUnknownOption", {"send", "--now"}, "inkferry-pages send: Unknown option 'now'."},
        // One dash and a word is one unknown option, not a list of its letters.
        UsageCase{"AddUnknownWordOption",
                  {"add", "-platformpluginpath", "/tmp", "a.txt"},
                  "inkferry-pages add: Unknown option 'platformpluginpath'."},
        UsageCase{"ConvertFromStandardInput",
                  {"convert", "-", "a.bmp"},
                  "inkferry-pages convert: '-' (standard input or output) is not supported; name the files"},
        UsageCase{"ConvertToStandardOutput",
                  {"convert", "a.png", "-"},
                  "inkferry-pages convert: '-' (standard input or output) is not supported; name the files"},
        UsageCase{"AddFromStandardInput",
                  {"add", "a.png", "-"},
                  "inkferry-pages add: '-' (standard input or output) is not supported; name the files"},
        UsageCase{"WorkFolderDash",
                  {"list", "--work", "-"},
                  "inkferry-pages list: '-' (standard input or output) is not supported for --work; name a "
                  "file or folder"},
        UsageCase{
            "SettingsDash",
            {"add", "--settings", "-", "a.png"},
            "inkferry-pages add: '-' (standard input or output) is not supported for --settings; name a "
            "file or folder"},
        UsageCase{"DeviceDash",
                  {"send", "--device", "-"},
                  "inkferry-pages send: '-' (standard input or output) is not supported for --device; name a "
                  "file or folder"}),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

TEST_F(CompanionConventionsTest, ConvertWritesAPngPageForAPngNameAndRefusesOtherEndings)
{
    // Far smaller than a page and not of its shape, so the size checked below cannot simply be
    // that of the source.
    QImage picture(7, 3, QImage::Format_RGB32);
    picture.fill(qRgb(250, 20, 20));
    const QString source = m_home.filePath(QStringLiteral("in.png"));
    ASSERT_TRUE(picture.save(source));

    const QString png = m_home.filePath(QStringLiteral("page.png"));
    EXPECT_EQ(Execute({QStringLiteral("convert"), source, png}).exitCode, 0);
    QImageReader reader(png);
    // Qt looks at the content when it does not fit the ending, so a BMP written under a .png name
    // would be reported as bmp.
    EXPECT_EQ(reader.format(), QByteArray("png"));
    EXPECT_EQ(reader.size(), QSize(600, 700));

    const QString jpeg = m_home.filePath(QStringLiteral("page.jpg"));
    const Outcome refused = Execute({QStringLiteral("convert"), source, jpeg});
    // An ending that cannot be written is a failed conversion with code 1, not a usage error with
    // 2, and it must not leave a file behind.
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_FALSE(QFileInfo::exists(jpeg));
    const Outcome help = Execute({QStringLiteral("convert"), QStringLiteral("--help")});
    EXPECT_TRUE(help.out.contains(QStringLiteral(".png"))) << help.out.toStdString();
}

} // namespace
