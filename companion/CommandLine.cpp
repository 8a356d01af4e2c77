// SPDX-License-Identifier: GPL-3.0-or-later
#include "companion/CommandLine.h"

#include "companion/Subcommand.h"
#include "i18n/UiLanguage.h"

#include <QGuiApplication>
#include <cstdio>
#include <unistd.h>

namespace {

// What Qt's application objects see of the command line: the program's name alone.
int g_qtArgc = 1;
char* g_qtArgv[] = {nullptr, nullptr};

int& QtArguments(char** argv)
{
    g_qtArgv[0] = argv[0];
    g_qtArgc = 1;
    return g_qtArgc;
}

QString g_subcommand;
bool g_verbose = false;

const QString kVerboseOption = QStringLiteral("verbose");

} // namespace

QStringList SubcommandArguments(int argc, char** argv)
{
    g_subcommand = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QStringList arguments;
    arguments << QStringLiteral("inkferry-pages %1").arg(g_subcommand);
    for (int i = 2; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
        if (arguments.last() == QLatin1String("--"))
            break;
        if (arguments.last() == QLatin1String("--") + kVerboseOption)
            g_verbose = true;
    }
    for (int i = int(arguments.size()) + 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

int RefuseNonUtf8Argument(char** argv, int index)
{
    QString shown;
    for (const auto* at = reinterpret_cast<const unsigned char*>(argv[index]); *at; ++at)
        shown += *at >= 0x20 && *at < 0x7F ? QString(QChar(*at))
                                           : QStringLiteral("\\x%1").arg(*at, 2, 16, QLatin1Char('0'));
    PrintError(QCoreApplication::translate(
                   "inkferry-pages",
                   "inkferry-pages: '%1' is not valid UTF-8; names that are not UTF-8 cannot be "
                   "used (rename the file or folder, e.g. with convmv)")
                   .arg(shown));
    return kExitUsage;
}

namespace {

// The companion's messages follow the user's language as command-line tools' do: Japanese under a
// Japanese locale, English otherwise (C and POSIX included). Qt's own texts (the parser's errors)
// stay English.
std::unique_ptr<QCoreApplication> Translated(std::unique_ptr<QCoreApplication> application)
{
    InstallTranslations(*application, SystemUiLanguage(UiLanguage::English), QtTexts::Untouched);
    return application;
}

} // namespace

namespace {

QtMessageHandler g_defaultHandler = nullptr;

// stderr carries the companion's own lines, which scripts read: Qt's notes (fonts without
// OpenType support, a seek in a cut-off file, a decoder's complaint) only with --verbose. Without
// a login session (root, ssh, cron) Qt notes on every start that it picked a runtime folder of its
// own; that is noise even then.
void CompanionMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    if (g_verbose || type == QtFatalMsg)
        g_defaultHandler(type, context, message);
}

void InstallCompanionMessages()
{
    static const QtMessageHandler previous = qInstallMessageHandler(CompanionMessages);
    g_defaultHandler = previous;
}

} // namespace

std::unique_ptr<QCoreApplication> MakeCoreApplication(int& /*argc*/, char** argv)
{
    InstallCompanionMessages();
    return Translated(std::make_unique<QCoreApplication>(QtArguments(argv), g_qtArgv));
}

std::unique_ptr<QCoreApplication> MakeOffscreenGuiApplication(int& /*argc*/, char** argv)
{
    // The companion must run the same on a desktop and over ssh: never open a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    InstallCompanionMessages();
    return Translated(std::make_unique<QGuiApplication>(QtArguments(argv), g_qtArgv));
}

namespace {

// The command's name as the usage line gives it: "inkferry-pages add".
QString CommandName(const QStringList& arguments)
{
    return arguments.isEmpty() ? QStringLiteral("inkferry-pages") : arguments.first();
}

} // namespace

std::optional<bool> SwitchGiven(const QCommandLineParser& parser, const QCommandLineOption& on,
                                const QCommandLineOption& off)
{
    if (parser.isSet(on))
        return true;
    if (parser.isSet(off))
        return false;
    return std::nullopt;
}

std::optional<int> ParseSubcommand(QCommandLineParser& parser, const QStringList& arguments)
{
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version."));
    const QCommandLineOption verbose(
        kVerboseOption, QStringLiteral("Show the messages of Qt and its picture plugins on stderr."));
    parser.addOptions({help, version, verbose});
    // "-word" is one option, as Qt's own programs take it, so a mistyped option is named whole.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QString command = CommandName(arguments);
    if (!parser.parse(arguments))
        return UsageError(parser, QStringLiteral("%1: %2").arg(command, parser.errorText()));
    if (parser.isSet(help)) {
        PrintLine(UsageText(parser));
        return kExitOk;
    }
    if (parser.isSet(version)) {
        PrintLine(VersionText());
        return kExitOk;
    }
    // No command reads standard input or writes standard output in place of a file; "-" would
    // otherwise name a file called "-" in the current folder.
    for (const QString& name : parser.optionNames()) {
        if (parser.values(name).contains(QStringLiteral("-")))
            return UsageError(
                parser, QCoreApplication::translate("inkferry-pages",
                                                    "%1: '-' (standard input or output) is not supported "
                                                    "for --%2; name a file or folder")
                            .arg(command, name));
    }
    if (parser.positionalArguments().contains(QStringLiteral("-")))
        return UsageError(parser,
                          QCoreApplication::translate("inkferry-pages",
                                                      "%1: '-' (standard input or output) is not supported; "
                                                      "name the files")
                              .arg(command));
    return std::nullopt;
}

int UsageError(const QCommandLineParser&, const QString& sentence)
{
    PrintError(sentence);
    PrintError(QCoreApplication::translate("inkferry-pages", "Try 'inkferry-pages --help'."));
    return kExitUsage;
}

QString VersionText()
{
    return QStringLiteral("inkferry-pages " INKFERRY_VERSION);
}

QString UsageText(const QCommandLineParser& parser)
{
    QString text = parser.helpText().trimmed();
    const QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty()) {
        const QString& program = arguments.first();
        const QString command = QStringLiteral("inkferry-pages %1").arg(g_subcommand);
        const qsizetype at = text.indexOf(program);
        if (at >= 0)
            text.replace(at, program.size(), command);
    }
    return text;
}

void PrintLine(const QString& line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void PrintError(const QString& line)
{
    std::fputs(line.toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

bool StderrIsTerminal()
{
    return isatty(fileno(stderr)) == 1;
}
