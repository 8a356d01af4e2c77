// SPDX-License-Identifier: GPL-3.0-or-later
// The tree `cmake --install` makes, checked as a packager and a desktop would: every file at its
// place, the desktop entry and the metainfo valid, the manual pages rendering cleanly and naming
// every command and option the programs' help texts name, bash completing from the help texts.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Installs the build once into a temporary prefix and checks the result with the tools that will
// later read it: man, bash, systemd-analyze and the desktop and metainfo validators. The fixture
// holds the prefix and the install's outcome in static members that its tests share, and its
// helpers turn the installed programs' help texts into lists of commands and options. Those lists
// are the reference for the manual pages and the completion, so a new command or option is checked
// without editing the tests. A helper runs each program and returns its exit code and output.
struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

Outcome Execute(const QString& program, const QStringList& arguments, const QStringList& variables = {})
{
    QProcess process;
    // A copy of the test's own environment, so the changes below reach only the child process.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // "NAME=value" sets a variable, a bare "NAME" removes it.
    for (const QString& variable : variables) {
        if (variable.contains(u'=')) {
            // The split is at the first equals sign and the rest is the value: "A=b=c" sets A to
            // "b=c", and "DISPLAY=" sets an empty value, which is not the same as removing the
            // variable.
            environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
        } else {
            environment.remove(variable);
        }
    }
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // False after two minutes or when the program cannot start. The caller then sees exit code -1
    // and empty output, and QProcess's destructor ends a child that is still running.
    if (!process.waitForFinished(120000)) {
        return {};
    }
    Outcome outcome;
    // A crashed program has no meaningful exit code, so it is reported as -1 as well.
    outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    outcome.out = QString::fromUtf8(process.readAllStandardOutput());
    outcome.err = QString::fromUtf8(process.readAllStandardError());
    return outcome;
}

const QString kAppId = QStringLiteral(INKFERRY_APP_ID);

// Shares one installed tree among the tests, because installing for each would be slow. The tests
// must therefore leave the tree as they find it; those that need files of their own make them in a
// separate temporary directory.
class InstallTreeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_prefix = new QTemporaryDir;
        // Installing to a prefix chosen only now also shows whether the paths written into the
        // service files follow it, which later tests compare with Installed().
        const Outcome install =
            Execute(QStringLiteral(CMAKE_COMMAND), {QStringLiteral("--install"), QStringLiteral(BUILD_DIR),
                                                    QStringLiteral("--prefix"), s_prefix->path()});
        // Only recorded here. SetUp() asserts it, so that each test fails with the install log
        // instead of with puzzling follow-up errors.
        s_installed = install.exitCode == 0;
        s_installLog = install.out + install.err;
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir removes the installed tree from the disk, so it has to live
        // until the last test is done.
        delete s_prefix;
        s_prefix = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_installed) << s_installLog.toStdString(); }

    static QString Installed(const QString& relative) { return s_prefix->filePath(relative); }

    // The help text of the installed companion, or of one of its commands.
    static QString CompanionHelp(const QString& command = {})
    {
        // Without a command this asks for the general help, with one for that command's own. The
        // exit code is not looked at: a failed run tends to show as an empty text, which the
        // callers' checks for empty lists catch.
        QStringList arguments;
        if (!command.isEmpty()) {
            arguments << command;
        }
        arguments << QStringLiteral("--help");
        return Execute(Installed(QStringLiteral("bin/inkferry-pages")), arguments).out;
    }

    static QStringList Commands()
    {
        QStringList commands;
        // A command line is two spaces, a lower-case word and at least two more spaces. "  add
        // Some text" gives "add"; option lines start with a dash, and continuation lines indented
        // further have a space where the word should begin, so neither matches. A change to the
        // help's layout has to be followed here.
        static const QRegularExpression line(QStringLiteral("^  ([a-z][a-z-]*)  "),
                                             QRegularExpression::MultilineOption);
        for (const QRegularExpressionMatch& match : line.globalMatch(CompanionHelp())) {
            commands << match.captured(1);
        }
        return commands;
    }

    static QStringList LongOptions(const QString& help)
    {
        QStringList options;
        // The short form is skipped and only the long name is captured: "  -h, --help" gives
        // "--help", and "  --work <dir>" gives "--work". Options mentioned in the middle of a
        // description are not picked up, since the match is tied to the start of a line.
        static const QRegularExpression line(QStringLiteral("^  (?:-[a-zA-Z], )?(--[a-z][a-z-]*)"),
                                             QRegularExpression::MultilineOption);
        for (const QRegularExpressionMatch& match : line.globalMatch(help)) {
            options << match.captured(1);
        }
        return options;
    }

    static QString RenderedManual(const QString& name)
    {
        // The variables make the rendering independent of the user's setup: a fixed width, a UTF-8
        // locale and no interactive pager. MAN_KEEP_FORMATTING is removed because it would leave
        // bold and underline codes within the words that are searched for.
        const Outcome man = Execute(
            QStringLiteral("man"),
            {QStringLiteral("--warnings"), QStringLiteral("-E"), QStringLiteral("UTF-8"),
             QStringLiteral("-l"), Installed(QStringLiteral("share/man/man1/%1.1.gz").arg(name))},
            {QStringLiteral("MANWIDTH=80"), QStringLiteral("MAN_KEEP_FORMATTING"),
             QStringLiteral("LC_ALL=C.UTF-8"), QStringLiteral("MANPAGER=cat"), QStringLiteral("PAGER=cat")});
        EXPECT_EQ(man.exitCode, 0) << man.err.toStdString();
        // Typesetter warnings arrive on the error stream and need not change the exit code, so the
        // stream must be empty too. These are EXPECTs because gtest's ASSERT macros work only in
        // functions that return void.
        EXPECT_TRUE(man.err.isEmpty()) << name.toStdString() << ": " << man.err.toStdString();
        // Undo the hyphenation of the typesetter, so that every word can be found whole.
        QString text = man.out;
        // This has to come before the collapsing of white space, which would remove the line break
        // the pattern relies on. A word split as "conver", U+2010, newline, "sion" becomes
        // "conversion" again.
        text.replace(QRegularExpression(QStringLiteral("\\x{2010}\\n\\s*")), QString());
        // With every run of white space made one space, a phrase that the page breaks across two
        // lines is still found.
        return text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    }

    static QTemporaryDir* s_prefix;
    static bool s_installed;
    static QString s_installLog;
};

QTemporaryDir* InstallTreeTest::s_prefix = nullptr;
bool InstallTreeTest::s_installed = false;
QString InstallTreeTest::s_installLog;

TEST_F(InstallTreeTest, EveryFileIsAtItsPlace)
{
    QStringList expected{
        QStringLiteral("bin/inkferry"),
        QStringLiteral("bin/inkferry-pages"),
        QStringLiteral("share/applications/%1.desktop").arg(kAppId),
        QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kAppId),
        QStringLiteral("share/man/man1/inkferry.1.gz"),
        QStringLiteral("share/man/man1/inkferry-pages.1.gz"),
        QStringLiteral("share/bash-completion/completions/inkferry-pages"),
        QStringLiteral("share/icons/hicolor/scalable/apps/inkferry.svg"),
        QStringLiteral("share/doc/inkferry/copyright"),
        QStringLiteral("share/doc/inkferry/changelog.gz"),
        QStringLiteral("share/doc/inkferry/CHANGELOG.md"),
        QStringLiteral("lib/systemd/user/inkferry-watch@.service"),
        QStringLiteral("share/dbus-1/services/%1.service").arg(kAppId),
    };
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        // arg() replaces both markers, so 16 gives "16x16".
        expected << QStringLiteral("share/icons/hicolor/%1x%1/apps/inkferry.png").arg(size);
    }
    for (const QString& file : expected) {
        EXPECT_TRUE(QFile::exists(Installed(file))) << file.toStdString();
    }
}

// The watch's user unit starts the installed program on the instance's folder, and systemd
// takes it as it stands (checked on an instance, as systemctl enable makes one).
TEST_F(InstallTreeTest, TheWatchUnitRunsTheInstalledProgramOnItsFolder)
{
    const QString unit = Installed(QStringLiteral("lib/systemd/user/inkferry-watch@.service"));
    QFile file(unit);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << unit.toStdString();
    const QString text = QString::fromUtf8(file.readAll());
    // The newlines at both ends pin the whole line, so an extra argument would fail. In a unit, %f
    // stands for the unescaped instance name as an absolute path: the instance "tmp-inbox" below
    // means /tmp/inbox.
    EXPECT_TRUE(text.contains(QStringLiteral("\nExecStart=") +
                              Installed(QStringLiteral("bin/inkferry-pages")) +
                              QStringLiteral(" watch --send %f\n")))
        << text.toStdString();

    const QString analyze = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
    // Skipping comes after the check of the text, so that part is tested even where the tool is
    // not installed.
    if (analyze.isEmpty())
        GTEST_SKIP() << "systemd-analyze is not installed, so the unit's syntax is not checked";
    QTemporaryDir units;
    const QString instance = units.filePath(QStringLiteral("inkferry-watch@tmp-inbox.service"));
    // The copy gets an instance name between the @ and the suffix, because a bare template has no
    // instance from which to fill in %f.
    ASSERT_TRUE(QFile::copy(unit, instance));
    const Outcome verify = Execute(analyze, {QStringLiteral("verify"), QStringLiteral("--man=no"), instance});
    EXPECT_EQ(verify.exitCode, 0) << verify.err.toStdString();
    EXPECT_EQ(verify.err, QString()) << verify.err.toStdString();
}

TEST_F(InstallTreeTest, TheDesktopEntryIsValidWithoutHintsAndOpensFiles)
{
    const QString entry = Installed(QStringLiteral("share/applications/%1.desktop").arg(kAppId));
    const Outcome validate = Execute(QStringLiteral("desktop-file-validate"), {entry});
    EXPECT_EQ(validate.exitCode, 0);
    // The validator can print hints and warnings and still exit with 0, so silence on both streams
    // is required.
    EXPECT_EQ(validate.out + validate.err, QString());

    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=inkferry %F\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nDBusActivatable=true\n")));
    for (const char* type : {"image/png", "image/jpeg", "text/plain", "application/pdf",
                             "application/vnd.comicbook+zip", "image/heic", "image/avif"}) {
        // The semicolon ends an entry in the list of types, so a longer type that merely begins
        // with this one does not count.
        EXPECT_TRUE(text.contains(QLatin1String(type) + u';')) << type;
    }
}

// The bus starts the installed window under the name its desktop entry is known by.
TEST_F(InstallTreeTest, TheBusServiceStartsTheInstalledWindowUnderTheEntrysName)
{
    QFile file(Installed(QStringLiteral("share/dbus-1/services/%1.service").arg(kAppId)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The leading newline means that the group header may not be the file's very first line;
    // something, such as a comment, has to stand before it. Name has to follow the header
    // directly.
    EXPECT_TRUE(text.contains(QStringLiteral("\n[D-BUS Service]\nName=%1\n").arg(kAppId)))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=") + Installed(QStringLiteral("bin/inkferry")) + u'\n'))
        << text.toStdString();
}

TEST_F(InstallTreeTest, TheMetainfoIsValidAndNamesThisRelease)
{
    const QString metainfo = Installed(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kAppId));
    const Outcome validate =
        Execute(QStringLiteral("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                                 QStringLiteral("--explain"), metainfo});
    EXPECT_EQ(validate.exitCode, 0) << validate.out.toStdString() << validate.err.toStdString();

    QFile file(metainfo);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(
        text.contains(QStringLiteral("<launchable type=\"desktop-id\">%1.desktop</launchable>").arg(kAppId)));
    // The newest release comes first and is the version the programs give.
    const qsizetype first = text.indexOf(QStringLiteral("<release "));
    // Equal positions mean that the first release element is the one for this version. The space
    // after "<release" in the other search keeps the enclosing "<releases>" from being found
    // instead.
    EXPECT_EQ(text.indexOf(QStringLiteral("<release version=\"" INKFERRY_VERSION "\"")), first);
}

TEST_F(InstallTreeTest, BothProgramsGiveTheOneVersion)
{
    // With both display variables empty, the window program has to answer without reaching a
    // display server.
    const Outcome window = Execute(Installed(QStringLiteral("bin/inkferry")), {QStringLiteral("--version")},
                                   {QStringLiteral("DISPLAY="), QStringLiteral("WAYLAND_DISPLAY=")});
    EXPECT_EQ(window.out, QStringLiteral("inkferry " INKFERRY_VERSION "\n"));
    const Outcome companion =
        Execute(Installed(QStringLiteral("bin/inkferry-pages")), {QStringLiteral("--version")});
    EXPECT_EQ(companion.out, QStringLiteral("inkferry-pages " INKFERRY_VERSION "\n"));

    QFile changelog(QStringLiteral(SOURCE_DIR "/CHANGELOG.md"));
    ASSERT_TRUE(changelog.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(changelog.readAll());
    // The first heading that starts with a number is taken, so a heading such as "## Unreleased"
    // would be passed over. Without a match the capture is empty and the comparison fails.
    const QRegularExpressionMatch newest = QRegularExpression(QStringLiteral("\\n## ([0-9.]+) ")).match(text);
    EXPECT_EQ(newest.captured(1), QStringLiteral(INKFERRY_VERSION));
}

TEST_F(InstallTreeTest, TheManualsRenderAndCoverEveryCommandAndOption)
{
    const QString window = RenderedManual(QStringLiteral("inkferry"));
    const QString windowHelp =
        Execute(Installed(QStringLiteral("bin/inkferry")), {QStringLiteral("--help")}).out;
    // An empty list would let the loop below pass without checking anything, for example after a
    // change in the help's layout.
    ASSERT_FALSE(LongOptions(windowHelp).isEmpty());
    for (const QString& option : LongOptions(windowHelp)) {
        // The names come from the help with ASCII hyphens, so the page must render them that way
        // too; a typographic hyphen would not match.
        EXPECT_TRUE(window.contains(option)) << option.toStdString();
    }

    const QString companion = RenderedManual(QStringLiteral("inkferry-pages"));
    const QStringList commands = Commands();
    ASSERT_FALSE(commands.isEmpty());
    for (const QString& option : LongOptions(CompanionHelp())) {
        EXPECT_TRUE(companion.contains(option)) << option.toStdString();
    }
    for (const QString& command : commands) {
        // The space at the end keeps a command from being found as the beginning of a longer one.
        EXPECT_TRUE(companion.contains(QStringLiteral("inkferry-pages %1 ").arg(command)))
            << command.toStdString();
        const QStringList options = LongOptions(CompanionHelp(command));
        EXPECT_FALSE(options.isEmpty()) << command.toStdString();
        for (const QString& option : options) {
            EXPECT_TRUE(companion.contains(option)) << command.toStdString() << " " << option.toStdString();
        }
    }
}

TEST_F(InstallTreeTest, BashCompletesCommandsOptionsAndFiles)
{
    QTemporaryDir files;
    // Empty files will do, since completion goes by names. The upper-case JPG tests that case is
    // ignored, and xyz stands for a type that is not offered.
    for (const char* name : {"a.png", "b.JPG", "c.txt", "d.bmp", "e.xyz"}) {
        QFile file(files.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir(files.path()).mkdir(QStringLiteral("sub")));
    // Completes a line as bash-completion would, printing the candidates sorted, one a line.
    const QString script = QStringLiteral(R"(
source /usr/share/bash-completion/bash_completion
source "$1"
PATH="$2:$PATH"
cd "$3"
COMP_LINE=$4
COMP_POINT=${#COMP_LINE}
read -ra COMP_WORDS <<< "$COMP_LINE"
[[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
COMP_CWORD=$(( ${#COMP_WORDS[@]} - 1 ))
_inkferry_pages inkferry-pages "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
printf '%s\n' "${COMPREPLY[@]}" | sort
)");
    // The word after the script becomes $0, so the completion file, the program directory, the
    // working directory and the line arrive as $1 to $4. For "inkferry-pages add " the script adds
    // an empty last word, which makes the current word "" and the previous one "add"; without it,
    // "add" itself would be completed.
    const auto complete = [&](const QString& line) {
        const Outcome outcome =
            Execute(QStringLiteral("bash"),
                    {QStringLiteral("-c"), script, QStringLiteral("bash"),
                     Installed(QStringLiteral("share/bash-completion/completions/inkferry-pages")),
                     Installed(QStringLiteral("bin")), files.path(), line});
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
        // With no candidates printf still writes one empty line; dropping empty parts turns that
        // into an empty list.
        return outcome.out.split(u'\n', Qt::SkipEmptyParts);
    };
    QStringList commands = Commands();
    commands.sort();
    EXPECT_EQ(complete(QStringLiteral("inkferry-pages ")), commands);
    EXPECT_TRUE(complete(QStringLiteral("inkferry-pages add --")).contains(QStringLiteral("--work")));
    // The option's value is a folder, so none of the files is offered.
    EXPECT_EQ(complete(QStringLiteral("inkferry-pages add --work ")), QStringList{QStringLiteral("sub")});
    EXPECT_EQ(complete(QStringLiteral("inkferry-pages add ")),
              (QStringList{QStringLiteral("a.png"), QStringLiteral("b.JPG"), QStringLiteral("c.txt"),
                           QStringLiteral("d.bmp"), QStringLiteral("sub")}));
    EXPECT_EQ(complete(QStringLiteral("inkferry-pages watch ")), QStringList{QStringLiteral("sub")});
    // An option that takes one of a few words offers them.
    EXPECT_EQ(complete(QStringLiteral("inkferry-pages add --aozora ")),
              (QStringList{QStringLiteral("auto"), QStringLiteral("off"), QStringLiteral("on")}));
    EXPECT_EQ(complete(QStringLiteral("inkferry-pages add --ruby d")), QStringList{QStringLiteral("drop")});
    // After the first file only the PNG, the BMP and the folder remain; the JPG and the text file,
    // which "add" offers, are left out.
    EXPECT_EQ(complete(QStringLiteral("inkferry-pages convert a.png ")),
              (QStringList{QStringLiteral("a.png"), QStringLiteral("d.bmp"), QStringLiteral("sub")}));
    // An option of a few values offers them, from the help's "<a|b|c>".
    EXPECT_EQ(complete(QStringLiteral("inkferry-pages add --spreads ")),
              (QStringList{QStringLiteral("both"), QStringLiteral("split"), QStringLiteral("turn")}));
    // The prefix filters the values: of the five kernel names only these two begin with s.
    EXPECT_EQ(complete(QStringLiteral("inkferry-pages convert --kernel s")),
              (QStringList{QStringLiteral("sierra-lite"), QStringLiteral("stucki")}));
    // A free number has no candidates, and file names must not be offered in its place.
    EXPECT_TRUE(complete(QStringLiteral("inkferry-pages add --gamma ")).isEmpty());
}

} // namespace
