#include "companion/CommandLine.h"

#include "companion/Subcommand.h"
#include "i18n/UiLanguage.h"

#include <QGuiApplication>
#include <cstdio>
#include <unistd.h>

QStringList SubcommandArguments(int argc, char** argv)
{
    QStringList arguments;
    arguments
        << QStringLiteral("inkferry-pages %1").arg(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    for (int i = 2; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

namespace {

// The companion's texts follow the window's language rule; Qt's own (the parser's errors) stay
// English, which scripts may read.
std::unique_ptr<QCoreApplication> Translated(std::unique_ptr<QCoreApplication> application)
{
    InstallTranslations(*application, SystemUiLanguage(), QtTexts::Untouched);
    return application;
}

} // namespace

std::unique_ptr<QCoreApplication> MakeCoreApplication(int& argc, char** argv)
{
    return Translated(std::make_unique<QCoreApplication>(argc, argv));
}

namespace {

QtMessageHandler g_defaultHandler = nullptr;

// Without a login session (root, ssh, cron) Qt notes on every start that it picked a runtime
// folder of its own; for a batch tool that is noise in the output scripts read.
void QuietRuntimeFolderNotice(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    g_defaultHandler(type, context, message);
}

} // namespace

std::unique_ptr<QCoreApplication> MakeOffscreenGuiApplication(int& argc, char** argv)
{
    // The companion must run the same on a desktop and over ssh: never open a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    g_defaultHandler = qInstallMessageHandler(QuietRuntimeFolderNotice);
    return Translated(std::make_unique<QGuiApplication>(argc, argv));
}

namespace {

// The command's name as the usage line gives it: "inkferry-pages add".
QString CommandName(const QStringList& arguments)
{
    return arguments.isEmpty() ? QStringLiteral("inkferry-pages") : arguments.first();
}

} // namespace

std::optional<int> ParseSubcommand(QCommandLineParser& parser, const QStringList& arguments)
{
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version."));
    parser.addOption(help);
    parser.addOption(version);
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
            return UsageError(parser, QStringLiteral("%1: '-' (standard input or output) is not supported "
                                                     "for --%2; name a file or folder")
                                          .arg(command, name));
    }
    if (parser.positionalArguments().contains(QStringLiteral("-")))
        return UsageError(parser, QStringLiteral("%1: '-' (standard input or output) is not supported; "
                                                 "name the files")
                                      .arg(command));
    return std::nullopt;
}

int UsageError(const QCommandLineParser&, const QString& sentence)
{
    PrintError(sentence);
    PrintError(kTryHelp);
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
        const QString program = arguments.first();
        const QString command = QStringLiteral("inkferry-pages %1").arg(arguments.value(1));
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
