// inkferry's command line as a table: what each start does and which files it takes in.
#include "gui/StartOptions.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    QStringList arguments;
    StartAction action;
    QStringList files;
    QString error;
};

class StartOptionsTest : public ::testing::TestWithParam<Case> {};

TEST_P(StartOptionsTest, ReadsTheCommandLine)
{
    const Case& c = GetParam();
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

TEST(StartOptions, HelpNamesEveryOptionAndVersionTheRelease)
{
    const QString help = StartHelpText();
    for (const char* option : {"--help", "--version", "FILE"}) {
        EXPECT_TRUE(help.contains(QLatin1String(option))) << option;
    }
    EXPECT_TRUE(help.startsWith(QStringLiteral("Usage: inkferry ")));
    EXPECT_EQ(StartVersionText(), QStringLiteral("inkferry " INKFERRY_VERSION));
}

} // namespace
