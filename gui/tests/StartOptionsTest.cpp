// SPDX-License-Identifier: GPL-3.0-or-later
// inkferry's command line as a table: what each start does and which files it takes in.
#include "gui/StartOptions.h"

#include <gtest/gtest.h>

namespace {

// Checks how a command line becomes an action, a list of files and an error text. Each row of the
// table runs as its own named test through one shared body, which passes the arguments as a
// QStringList. The plain tests further down use the overload that takes argc and argv, because
// only raw bytes can carry a name that is not UTF-8, and then check the help and version texts.
// Paths are compared as text; none of the files named is created here.
struct Case {
    // Becomes the last part of the test's name, so gtest needs it unique and made of letters,
    // digits or underscores.
    const char* name;
    QStringList arguments;
    StartAction action;
    // A usage error keeps the files read before it: a.png ahead of --bogus is still listed, while
    // xcb after -platform is not.
    QStringList files;
    QString error;
};

class StartOptionsTest : public ::testing::TestWithParam<Case> {};

TEST_P(StartOptionsTest, ReadsTheCommandLine)
{
    const Case& c = GetParam();
    // The folder is the base for relative names: "../x/./c.pdf" from /home/u/pictures comes out as
    // /home/u/x/c.pdf.
    const StartOptions options = ParseStartArguments(c.arguments, QStringLiteral("/home/u/pictures"));
    EXPECT_EQ(options.action, c.action);
    EXPECT_EQ(options.files, c.files);
    EXPECT_EQ(options.error, c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, StartOptionsTest,
    ::testing::Values(
        Case{"Nothing", {}, StartAction::Run, {}, {}}, Case{"Help", {"--help"}, StartAction::Help, {}, {}},
        Case{"ShortHelp", {"-h"}, StartAction::Help, {}, {}},
        Case{"Version", {"--version"}, StartAction::Version, {}, {}},
        Case{"ShortVersion", {"-v"}, StartAction::Version, {}, {}},
        Case{"FirstOfHelpAndVersionWins", {"--version", "--help"}, StartAction::Version, {}, {}},
        Case{"RelativeAndAbsoluteFilesInOrder",
             {"b.png", "/tmp/a.txt", "../x/./c.pdf"},
             StartAction::Run,
             {"/home/u/pictures/b.png", "/tmp/a.txt", "/home/u/x/c.pdf"},
             {}},
        Case{"FileUrl", {"file:///tmp/My%20Page.png"}, StartAction::Run, {"/tmp/My Page.png"}, {}},
        Case{"DashDashEndsOptions",
             {"--", "-odd.png", "--help"},
             StartAction::Run,
             {"/home/u/pictures/-odd.png", "/home/u/pictures/--help"},
             {}},
        Case{"EmptyArgumentIsNoFile", {""}, StartAction::Run, {}, {}},
        Case{"UnknownOption",
             {"a.png", "--bogus"},
             StartAction::UsageError,
             {"/home/u/pictures/a.png"},
             "inkferry: unknown option '--bogus'"},
        // Qt's own options are not taken: the application object never sees the arguments.
        Case{"QtOptionIsUnknown",
             {"-platform", "xcb"},
             StartAction::UsageError,
             {},
             "inkferry: unknown option '-platform'"},
        Case{"StandardInput",
             {"-"},
             StartAction::UsageError,
             {},
             "inkferry: '-' (standard input) is not supported; name the files"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(StartOptions, NamesThatAreNotUtf8AreUsageErrors)
{
    // Arrays rather than pointers to literals, since argv holds non-const char pointers.
    char program[] = "inkferry";
    char good[] = "ok-\xe3\x83\x9a\xe3\x83\xbc\xe3\x82\xb8.png"; // "ok-ページ.png"
    char bad[] = "bad-\xff.png";
    // The two bytes carry the bits 00000 and 101111, which is 0x2f; UTF-8 allows only the one-byte
    // form.
    char overlong[] = "\xc0\xaf.png"; // an overlong "/"
    {
        char* argv[] = {program, good, nullptr};
        // The count takes in the program's name but not the closing null, and that name must not
        // turn up among the files.
        const StartOptions options = ParseStartArguments(2, argv, QStringLiteral("/w"));
        EXPECT_EQ(options.action, StartAction::Run);
        EXPECT_EQ(options.files, QStringList{QStringLiteral("/w/ok-ページ.png")});
    }
    {
        char* argv[] = {program, good, bad, nullptr};
        const StartOptions options = ParseStartArguments(3, argv, QStringLiteral("/w"));
        EXPECT_EQ(options.action, StartAction::UsageError);
        // The bad byte is shown as the four characters \xff, so the message itself stays
        // printable.
        EXPECT_EQ(options.error,
                  QStringLiteral("inkferry: 'bad-\\xff.png' is not valid UTF-8; names that are not "
                                 "UTF-8 cannot be opened (rename the file or folder, e.g. with convmv)"));
    }
    {
        char* argv[] = {program, overlong, nullptr};
        EXPECT_EQ(ParseStartArguments(2, argv, QStringLiteral("/w")).action, StartAction::UsageError);
    }
}

TEST(StartOptions, HelpNamesEveryOptionAndVersionTheRelease)
{
    const QString help = StartHelpText();
    for (const char* option : {"--help", "--version", "FILE"}) {
        EXPECT_TRUE(help.contains(QLatin1String(option))) << option;
    }
    EXPECT_TRUE(help.startsWith(QStringLiteral("Usage: inkferry ")));
    // The macro has to be a string literal, as it is joined to the text beside it at compile time.
    // No newline is expected here, though StartTest expects one in the program's output.
    EXPECT_EQ(StartVersionText(), QStringLiteral("inkferry " INKFERRY_VERSION));
}

} // namespace
