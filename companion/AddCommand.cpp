// SPDX-License-Identifier: GPL-3.0-or-later
// inkferry-pages add: takes pictures, text files, documents, archives and folders in as pages,
// exactly as a drop on the window does (sorted by name, folders taken as their files, routed by
// extension, numbered after the pages already in the folder), converting on every core. Prints
// the path of every page as soon as it and every page before it are written, one a line, in
// order; a line on stderr for each path that gave no page, or not all of its pages, for each
// archive with entries that are no pictures, and for each text read in a guessed encoding. SIGINT and SIGTERM
// stop it cleanly: no new page is started, the page being written is finished, every page written has been
// printed, and the exit status is 130 / 143.

#include "companion/CommandLine.h"
#include "companion/EntryReport.h"
#include "companion/IntakeFlags.h"
#include "companion/ProcessingFlags.h"
#include "companion/Subcommand.h"
#include "companion/WorkFolderRecovery.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>

#include "imaging/Raster.h"
#include "intake/BatchIntake.h"
#include "intake/IntakeRouting.h"
#include "pagefolder/PageListing.h"
#include "pagefolder/WorkFolder.h"
#include "settings/PageSettings.h"
#include "settings/ProcessingOptionsFile.h"
#include "settings/SettingsFile.h"
#include "settings/TextOptions.h"
#include "text/TextDecoding.h"

namespace {

// A batch that is still running after this long shows its progress (on a terminal only).
constexpr qint64 kProgressAfterMs = 700;
// The line is redrawn at most this often.
constexpr qint64 kProgressEveryMs = 100;

// Files done of all, pages made, time taken and about how much is left, on one stderr line
// rewritten in place; taken away before any other stderr line and at the end.
class ProgressLine {
public:
    explicit ProgressLine(bool enabled) : m_enabled(enabled) { m_clock.start(); }
    ~ProgressLine() { Clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void Update(const BatchProgress& step)
    {
        if (!m_enabled || step.filesDone >= step.fileCount)
            return;
        const qint64 elapsed = m_clock.elapsed();
        if (elapsed < kProgressAfterMs || (m_shown && elapsed - m_drawnAt < kProgressEveryMs))
            return;
        QString line = QCoreApplication::translate("inkferry-pages",
                                                   "inkferry-pages add: %1 of %2 files, %3 pages, %4 s")
                           .arg(step.filesDone)
                           .arg(step.fileCount)
                           .arg(step.pagesMade)
                           .arg(double(elapsed) / 1000.0, 0, 'f', 1);
        if (step.filesDone > 0) {
            const double left = double(elapsed) / step.filesDone * (step.fileCount - step.filesDone) / 1000.0;
            line += QCoreApplication::translate("inkferry-pages", ", about %1 s left").arg(left, 0, 'f', 0);
        }
        std::fprintf(stderr, "\r\033[K%s", line.toLocal8Bit().constData());
        std::fflush(stderr);
        m_shown = true;
        m_drawnAt = elapsed;
    }

    // Takes the line away (before another line goes to stderr, and at the end).
    void Clear()
    {
        if (!m_shown)
            return;
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
        m_shown = false;
    }

private:
    bool m_enabled;
    bool m_shown = false;
    qint64 m_drawnAt = 0;
    QElapsedTimer m_clock;
};

// Set by SIGINT or SIGTERM; the batch stops after the page being written.
std::atomic_bool g_stop = false;
volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void StopOnSignal(int signal)
{
    g_stopSignal = signal;
    g_stop.store(true);
}

// Catches SIGINT and SIGTERM while the batch runs; the old handlers come back afterwards.
class StopSignals {
public:
    StopSignals()
    {
        struct sigaction action {};
        action.sa_handler = StopOnSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &m_oldInterrupt);
        sigaction(SIGTERM, &action, &m_oldTerminate);
    }
    ~StopSignals()
    {
        sigaction(SIGINT, &m_oldInterrupt, nullptr);
        sigaction(SIGTERM, &m_oldTerminate, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    struct sigaction m_oldInterrupt {};
    struct sigaction m_oldTerminate {};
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
    // Text needs fonts, hence a GUI application (offscreen); pictures alone need no platform. A
    // folder may hold text, and a vector drawing (by its content, whatever its name) needs fonts
    // too. An option value that looks like a text file or a folder only costs an unneeded
    // offscreen platform.
    // An EPUB's text, and a PDF's set anew (by the flag or the options file), need them as well.
    const auto reflowing = [&arguments] {
        return !arguments.contains(QStringLiteral("--no-reflow")) &&
               (arguments.contains(QStringLiteral("--reflow")) ||
                LoadProcessingOptionsFile(ProcessingOptionsPath(DefaultSettingsFolder())).reflow);
    };
    const bool anyText =
        std::any_of(arguments.cbegin() + 1, arguments.cend(), [&reflowing](const QString& argument) {
            if (argument.startsWith(u'-') || argument.isEmpty())
                return false;
            const QString path = CleanAbsolute(argument);
            const ItemRouting routing = RoutingOf(path);
            return routing.route == IntakeRoute::Text || QFileInfo(path).isDir() ||
                   (routing.route == IntakeRoute::Picture && PictureNeedsFonts(path)) || routing.epub ||
                   (routing.document == DocumentKind::Pdf && reflowing());
        });
    const auto application =
        anyText ? MakeOffscreenGuiApplication(argc, argv) : MakeCoreApplication(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral(
            "Add pictures, text files, documents and folders to the work folder as device pages, as a drop\n"
            "on the window does: the paths are taken in name order, a folder as its files (one level deep,\n"
            "hidden files left out). Any case of extension:\n"
            "  *.txt                   laid out as text: UTF-8, UTF-16 or Shift_JIS, any other encoding\n"
            "                          guessed (said when the guess may be wrong) or named by --encoding\n"
            "  *.pdf                   a page for each page, its blank margins trimmed\n"
            "  *.cbz *.zip *.cbr *.rar *.cb7 *.7z\n"
            "                          a page for each picture inside, in natural name order (p2 before "
            "p10)\n"
            "  *.heic *.heif *.avif    photos\n"
            "  *.epub                  a book: its text laid out as a text file is, a chapter a page on\n"
            "                          (--no-chapter-breaks runs it on), its cover and plates as pictures\n"
            "                          in their place\n"
            "A path without a dot is skipped; anything else is converted as a picture. Prints each page\n"
            "file written. Pictures, archive entries, PDF pages and photos are processed as the options\n"
            "file %1 says (split, cropped, toned...); the flags below override it for this run.")
            .arg(QStringLiteral("~/.config/Vellumo/inkferry.conf")));
    const IntakeFlags intake;
    const QCommandLineOption jobs(
        QStringLiteral("jobs"),
        QStringLiteral("Convert at most N files at once (default: one per processor, %1 here; at most %2).")
            .arg(DefaultBatchJobs())
            .arg(kMaxBatchJobs),
        QStringLiteral("N"));
    const QCommandLineOption keepMargins(
        QStringLiteral("keep-margins"),
        QStringLiteral("Draw PDF pages whole, without trimming their blank margins."));
    const QCommandLineOption pages(
        QStringLiteral("pages"),
        QStringLiteral("Only these pages of each PDF or archive, e.g. 3-10,12 (pages count from 1)."),
        QStringLiteral("RANGES"));
    const QCommandLineOption encoding(
        QStringLiteral("encoding"),
        QStringLiteral("Read every text file in this encoding, e.g. Shift_JIS, EUC-JP, UTF-16LE, "
                       "ISO-8859-15 (default: told from its bytes)."),
        QStringLiteral("NAME"));
    const QCommandLineOption aozora(
        QStringLiteral("aozora"),
        QStringLiteral(
            "Read text files as Aozora Bunko texts: ruby 《》 shown, ［＃改ページ］ and its kin begin "
            "a page, gaiji notes give their characters, other notes left out. auto: only a file that "
            "holds such markup (default: off)."),
        QStringLiteral("auto|on|off"));
    const QCommandLineOption ruby(
        QStringLiteral("ruby"),
        QStringLiteral("A ruby shown as base（reading） (keep, the default) or the base "
                       "alone (drop)."),
        QStringLiteral("keep|drop"));
    const QCommandLineOption vertical(
        QStringLiteral("vertical"),
        QStringLiteral("Set text vertically: columns from right to left, characters top to bottom."));
    const QCommandLineOption noVertical(QStringLiteral("no-vertical"),
                                        QStringLiteral("Set text in horizontal lines (the default)."));
    const QCommandLineOption kinsoku(
        QStringLiteral("kinsoku"),
        QStringLiteral(
            "Keep closing brackets, 、 and 。 off the start of a line and opening brackets off its "
            "end (default: on with --vertical, off otherwise)."));
    const QCommandLineOption noKinsoku(QStringLiteral("no-kinsoku"),
                                       QStringLiteral("Break lines anywhere, also in vertical text."));
    const QCommandLineOption reflow(
        QStringLiteral("reflow"),
        QStringLiteral("Set the text of PDFs anew as text pages, in reading order, with the settings' font, "
                       "margins and spacing (and --vertical), running headers and footers left out; a "
                       "page without text (a scan) is drawn in its place."));
    const QCommandLineOption noReflow(QStringLiteral("no-reflow"),
                                      QStringLiteral("Draw every PDF page as it is (the default)."));
    const QCommandLineOption chapterBreaks(
        QStringLiteral("chapter-breaks"),
        QStringLiteral("Begin a new page at each heading of an EPUB and at each of its documents (the "
                       "default)."));
    const QCommandLineOption noChapterBreaks(
        QStringLiteral("no-chapter-breaks"),
        QStringLiteral("Run an EPUB's text on from chapter to chapter without a new page."));
    parser.addOptions(intake.Options());
    parser.addOptions({jobs, keepMargins, pages, encoding, aozora, ruby, vertical, noVertical, kinsoku,
                       noKinsoku, reflow, noReflow, chapterBreaks, noChapterBreaks});
    parser.addOptions(ProcessingFlagOptions());
    parser.addPositionalArgument(QStringLiteral("PATH"),
                                 QStringLiteral("Pictures, text files, PDFs, archives and folders."),
                                 QStringLiteral("PATH..."));

    if (const std::optional<int> exitCode = ParseSubcommand(parser, arguments))
        return *exitCode;
    // The on/off pairs: given both, the usage error its sentence names.
    const SwitchPair switches[] = {
        {intake.dither, intake.noDither,
         QT_TRANSLATE_NOOP("inkferry-pages",
                           "inkferry-pages add: --dither and --no-dither exclude each other")},
        {vertical, noVertical,
         QT_TRANSLATE_NOOP("inkferry-pages",
                           "inkferry-pages add: --vertical and --no-vertical exclude each other")},
        {kinsoku, noKinsoku,
         QT_TRANSLATE_NOOP("inkferry-pages",
                           "inkferry-pages add: --kinsoku and --no-kinsoku exclude each other")},
        {reflow, noReflow,
         QT_TRANSLATE_NOOP("inkferry-pages",
                           "inkferry-pages add: --reflow and --no-reflow exclude each other")},
        {chapterBreaks, noChapterBreaks,
         QT_TRANSLATE_NOOP(
             "inkferry-pages",
             "inkferry-pages add: --chapter-breaks and --no-chapter-breaks exclude each other")},
    };
    for (const SwitchPair& pair : switches) {
        if (parser.isSet(pair.on) && parser.isSet(pair.off))
            return UsageError(parser, QCoreApplication::translate("inkferry-pages", pair.bothGiven));
    }
    int jobCount = 0;
    if (parser.isSet(jobs)) {
        bool number = false;
        jobCount = parser.value(jobs).toInt(&number);
        if (!number || jobCount < 1)
            return UsageError(
                parser, QCoreApplication::translate(
                            "inkferry-pages", "inkferry-pages add: --jobs takes a whole number from 1 up"));
    }
    QStringList paths;
    for (const QString& path : parser.positionalArguments()) {
        // An empty argument would name the current folder once made absolute.
        if (path.isEmpty())
            return UsageError(parser,
                              QCoreApplication::translate("inkferry-pages",
                                                          "inkferry-pages add: an empty PATH names no file"));
        paths.append(CleanAbsolute(path));
    }
    if (parser.isSet(intake.work) && parser.value(intake.work).isEmpty())
        return UsageError(parser,
                          QCoreApplication::translate("inkferry-pages",
                                                      "inkferry-pages add: an empty --work names no folder"));
    if (paths.isEmpty())
        return UsageError(parser,
                          QCoreApplication::translate("inkferry-pages", "inkferry-pages add: no PATH given"));
    if (parser.isSet(encoding) && !TextEncodingKnown(parser.value(encoding)))
        return UsageError(
            parser,
            QCoreApplication::translate(
                "inkferry-pages", "inkferry-pages add: --encoding %1: not an encoding this program can read")
                .arg(parser.value(encoding)));
    QStringList processingNotes;
    QString flagError;
    std::optional<ProcessingOptions> processing =
        ProcessingFromFlags(parser, DefaultSettingsFolder(), processingNotes, flagError);
    if (!processing)
        return UsageError(parser, QStringLiteral("inkferry-pages add: ") + flagError);
    for (const QString& note : processingNotes)
        PrintError(QStringLiteral("inkferry-pages add: ") + note);
    // Over the options file's, as the processing flags are.
    TextOptions& text = processing->text;
    if (parser.isSet(aozora)) {
        const std::optional<AozoraMode> mode = AozoraModeNamed(parser.value(aozora));
        if (!mode)
            return UsageError(
                parser, QCoreApplication::translate("inkferry-pages",
                                                    "inkferry-pages add: --aozora takes auto, on or off"));
        text.aozora = *mode;
    }
    if (parser.isSet(ruby)) {
        const std::optional<RubyMode> mode = RubyModeNamed(parser.value(ruby));
        if (!mode)
            return UsageError(parser, QCoreApplication::translate(
                                          "inkferry-pages", "inkferry-pages add: --ruby takes keep or drop"));
        text.ruby = *mode;
    }
    if (const std::optional<bool> on = SwitchGiven(parser, vertical, noVertical))
        text.vertical = *on;
    if (const std::optional<bool> on = SwitchGiven(parser, kinsoku, noKinsoku))
        text.kinsoku = *on;
    if (const std::optional<bool> on = SwitchGiven(parser, reflow, noReflow))
        processing->reflow = *on;
    if (const std::optional<bool> on = SwitchGiven(parser, chapterBreaks, noChapterBreaks))
        text.chapterBreaks = *on;
    DocumentOptions documents;
    documents.trimMargins = !parser.isSet(keepMargins);
    if (parser.isSet(pages)) {
        QString why;
        const std::optional<PageRanges> ranges = PageRanges::Parse(parser.value(pages), &why);
        if (!ranges)
            return UsageError(
                parser, QCoreApplication::translate("inkferry-pages", "inkferry-pages add: --pages %1: %2")
                            .arg(parser.value(pages), why));
        documents.pages = *ranges;
        if (!AnyDocumentIn(paths))
            return UsageError(parser,
                              QCoreApplication::translate(
                                  "inkferry-pages",
                                  "inkferry-pages add: --pages needs a PDF or an archive among the PATHs"));
        // Checked before anything is written, so a range that does not fit writes nothing at all.
        const QString outside = PagesOutsideAnyDocument(paths, documents);
        if (!outside.isEmpty())
            return UsageError(
                parser, QCoreApplication::translate("inkferry-pages", "inkferry-pages add: --pages %1: %2")
                            .arg(parser.value(pages), outside));
    }

    PageSettings settings = DefaultPageSettings();
    QString error;
    if (parser.isSet(intake.settingsFile)) {
        const QString file = parser.value(intake.settingsFile);
        if (LoadPageSettingsFile(settings, file, &error) != SettingsLoad::Loaded) {
            PrintError(QCoreApplication::translate(
                           "inkferry-pages", "inkferry-pages add: the settings file %1 cannot be read%2")
                           .arg(file, error.isEmpty() ? QString() : QStringLiteral(": ") + error));
            return kExitFailure;
        }
    } else if (LoadPageSettings(settings, DefaultSettingsFolder(), &error) == SettingsLoad::CannotOpen) {
        PrintError(QCoreApplication::translate("inkferry-pages",
                                               "inkferry-pages add: the settings are the defaults: %1")
                       .arg(error));
    }
    if (const std::optional<bool> on = SwitchGiven(parser, intake.dither, intake.noDither))
        settings.Dither = *on ? 1 : 0;

    WorkFolder folder(
        CleanAbsolute(parser.isSet(intake.work) ? parser.value(intake.work) : WorkFolder::DefaultPath()));
    if (!folder.EnsureExists()) {
        PrintError(QCoreApplication::translate("inkferry-pages",
                                               "inkferry-pages add: the work folder %1 cannot be made")
                       .arg(folder.Path()));
        return kExitFailure;
    }
    FinishInterruptedReorder(folder.Path(), "add");
    folder.SetPageCounter(ListPages(folder.Path()).pageCounter);

    bool allGavePages = true;
    ProgressLine progress(StderrIsTerminal());
    BatchOptions options;
    options.jobs = jobCount;
    options.cancel = &g_stop;
    options.documents = documents;
    options.textEncoding = parser.value(encoding);
    options.processing = *processing;
    options.pageWritten = [](const IntakeEntry&, const QString& page) { PrintLine(page); };
    options.fileDone = [&](const IntakeEntry& entry) {
        const EntryReport report = ReportOfEntry("add", entry, GuessedEncodingNote::Told);
        if (!report.gavePages)
            allGavePages = false;
        if (!report.lines.isEmpty())
            progress.Clear();
        for (const QString& line : report.lines)
            PrintError(line);
    };
    options.progress = [&progress](const BatchProgress& step) { progress.Update(step); };

    IntakeReport report;
    {
        const StopSignals stopSignals;
        report = TakeInBatch(paths, settings, folder, options);
    }
    progress.Clear();
    if (!report.error.isEmpty()) {
        PrintError(QCoreApplication::translate("inkferry-pages", "inkferry-pages add: %1").arg(report.error));
        return kExitFailure;
    }
    if (report.cancelled)
        return 128 + int(g_stopSignal);
    return allGavePages ? kExitOk : kExitFailure;
}
