// inkferry-pages add: takes pictures and text files in as pages, exactly as a drop on the window
// does (sorted by name, routed by extension, numbered after the pages already in the folder).
// Prints the path of every page written, one a line, in order; a line on stderr for each path
// that gave no page, or not all of its pages.

#include "companion/CommandLine.h"
#include "companion/Subcommand.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>

#include "intake/Intake.h"
#include "pagefolder/PageListing.h"
#include "pagefolder/WorkFolder.h"
#include "settings/PageSettings.h"
#include "settings/SettingsFile.h"

namespace {

// A batch that is still running after this long shows its progress (on a terminal only).
constexpr qint64 kProgressAfterMs = 700;

// "done of total" on one stderr line, rewritten in place; cleared again at the end.
class ProgressLine {
public:
    explicit ProgressLine(bool enabled) : m_enabled(enabled) { m_clock.start(); }
    ~ProgressLine()
    {
        if (m_shown)
            std::fputs("\r\033[K", stderr);
    }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void Update(int done, int total)
    {
        if (!m_enabled || done >= total || m_clock.elapsed() < kProgressAfterMs)
            return;
        std::fprintf(stderr, "\r\033[Kinkferry-pages add: %d of %d done", done, total);
        std::fflush(stderr);
        m_shown = true;
    }

private:
    bool m_enabled;
    bool m_shown = false;
    QElapsedTimer m_clock;
};

QString CleanAbsolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

int RunAdd(int argc, char** argv)
{
    // Copied before the application object is made, which may take Qt's own options out of argv.
    const QStringList arguments = SubcommandArguments(argc, argv);
    // Text needs fonts, hence a GUI application (offscreen); pictures alone need no platform. An
    // option value that looks like a text file only costs an unneeded offscreen platform.
    const bool anyText = std::any_of(arguments.cbegin() + 1, arguments.cend(), [](const QString& argument) {
        return !argument.startsWith(u'-') && RouteOf(CleanAbsolute(argument)) == IntakeRoute::Text;
    });
    const auto application =
        anyText ? MakeOffscreenGuiApplication(argc, argv) : MakeCoreApplication(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Add pictures and text files to the work folder as device pages, as a drop on the window does:\n"
        "the paths are taken in name order; *.txt (any case) is laid out as text, a path without a dot\n"
        "is skipped, anything else is converted as a picture. Prints each page file written."));
    const QCommandLineOption work(
        QStringLiteral("work"),
        QStringLiteral("The work folder (default: the window's, %1); made when missing.")
            .arg(WorkFolder::DefaultPath()),
        QStringLiteral("DIR"));
    const QCommandLineOption settingsFile(
        QStringLiteral("settings"),
        QStringLiteral(
            "A 128-byte settings file, read as the window reads init.data (default: the window's)."),
        QStringLiteral("FILE"));
    const QCommandLineOption dither(QStringLiteral("dither"),
                                    QStringLiteral("Convert with error diffusion."));
    const QCommandLineOption noDither(QStringLiteral("no-dither"),
                                      QStringLiteral("Convert without error diffusion."));
    parser.addOptions({work, settingsFile, dither, noDither});
    parser.addPositionalArgument(QStringLiteral("PATH"), QStringLiteral("Pictures and text files."),
                                 QStringLiteral("PATH..."));

    if (const std::optional<int> exitCode = ParseSubcommand(parser, arguments))
        return *exitCode;
    if (parser.isSet(dither) && parser.isSet(noDither))
        return UsageError(parser,
                          QStringLiteral("inkferry-pages add: --dither and --no-dither exclude each other"));
    QStringList paths;
    for (const QString& path : parser.positionalArguments())
        paths.append(CleanAbsolute(path));
    if (paths.isEmpty())
        return UsageError(parser, QStringLiteral("inkferry-pages add: no PATH given"));

    PageSettings settings = DefaultPageSettings();
    QString error;
    if (parser.isSet(settingsFile)) {
        const QString file = parser.value(settingsFile);
        if (LoadPageSettingsFile(settings, file, &error) != SettingsLoad::Loaded) {
            PrintError(QStringLiteral("inkferry-pages add: the settings file %1 cannot be read%2")
                           .arg(file, error.isEmpty() ? QString() : QStringLiteral(": ") + error));
            return kExitFailure;
        }
    } else if (LoadPageSettings(settings, DefaultSettingsFolder(), &error) == SettingsLoad::CannotOpen) {
        PrintError(QStringLiteral("inkferry-pages add: the settings are the defaults: %1").arg(error));
    }
    if (parser.isSet(dither))
        settings.Dither = 1;
    if (parser.isSet(noDither))
        settings.Dither = 0;

    WorkFolder folder(CleanAbsolute(parser.isSet(work) ? parser.value(work) : WorkFolder::DefaultPath()));
    if (!folder.EnsureExists()) {
        PrintError(
            QStringLiteral("inkferry-pages add: the work folder %1 cannot be made").arg(folder.Path()));
        return kExitFailure;
    }
    folder.SetPageCounter(ListPages(folder.Path()).pageCounter);

    IntakeReport report;
    {
        ProgressLine progress(StderrIsTerminal());
        report = TakeInFiles(paths, settings, folder,
                             [&progress](int done, int total) { progress.Update(done, total); });
    }

    bool allGavePages = true;
    for (const IntakeEntry& entry : report.entries) {
        for (const QString& page : entry.pagesWritten)
            PrintLine(page);
        if (entry.pagesWritten.isEmpty() || !entry.error.isEmpty()) {
            allGavePages = false;
            const QString why = entry.error.isEmpty() ? QStringLiteral("no page was written") : entry.error;
            PrintError(QStringLiteral("inkferry-pages add: %1: %2").arg(entry.sourcePath, why));
        }
    }
    return allGavePages ? kExitOk : kExitFailure;
}
