// SPDX-License-Identifier: GPL-3.0-or-later
// inkferry-pages watch DIR: takes in every file that is finished in DIR (closed after writing, or
// moved in) as `add` takes it in, with the same lines on stdout and stderr, until SIGINT or
// SIGTERM, which end it as they end `add` (the page being written is finished, status 130 / 143).
// Files still being written are never read: the kernel tells only of closed and moved-in files.
// With --send, the work folder's pages go to the device as `send` sends them (a page of the same
// name on the device is kept unless --replace is given) after each intake that wrote pages, and
// whenever the device is mounted while pages wait.

#include "companion/CommandLine.h"
#include "companion/EntryReport.h"
#include "companion/IntakeFlags.h"
#include "companion/SendStopText.h"
#include "companion/Subcommand.h"
#include "companion/WorkFolderRecovery.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "device/DeviceLocator.h"
#include "device/MountTableWatch.h"
#include "device/PageCopier.h"
#include "device/SendFit.h"
#include "device/SendablePages.h"
#include "fileio/ErrorText.h"
#include "fileio/UniqueFd.h"
#include "fileio/WriteAll.h"
#include "i18n/SystemErrorText.h"
#include "intake/BatchIntake.h"
#include "pagefolder/PageListing.h"
#include "pagefolder/WorkFolder.h"
#include "settings/PageSettings.h"
#include "settings/SettingsFile.h"

namespace {

// Files that arrive together (a copy of many) are taken in as one batch, in name order: the
// batch starts once no file has arrived for this long, or this long after its first file.
constexpr qint64 kQuietMs = 300;
// Without this limit a steady stream would put the batch off for ever: files arriving every 200 ms
// leave no quiet of 300 ms, so the batch starts 3000 ms after the first of them.
constexpr qint64 kLongestWaitMs = 3000;

// Set by the signal handler and read by the watch loop, the intake (as its cancel flag) and the
// send, so one signal stops whichever of them is running.
std::atomic_bool g_stop = false;
// Kept for the exit status, which is 128 plus this number.
volatile std::sig_atomic_t g_stopSignal = 0;
int g_wakeFd = -1; // the self-pipe's writing end: a signal wakes the poll

// Runs in the middle of any other code, so it does no more than set flags and call write, which is
// allowed in a signal handler. The signal number is stored before g_stop, so that code which sees
// g_stop set finds the number there.
extern "C" void StopWatching(int signal)
{
    g_stopSignal = signal;
    g_stop.store(true);
    // The interrupted code may be about to read errno from its own failed call, so write must not
    // leave a different value behind.
    const int saved = errno;
    const char byte = 0;
    // The result does not matter: the pipe does not block, and if it is full, poll already has a
    // byte to wake on.
    [[maybe_unused]] const ssize_t written = ::write(g_wakeFd, &byte, 1);
    errno = saved;
}

// SIGINT and SIGTERM stop the watch while it runs; the old handlers come back afterwards.
class StopSignals {
public:
    // Opens the pipe and publishes its writing end before the handlers are installed, so that the
    // first signal already finds a descriptor to write to. If the pipe cannot be made, IsOpen is
    // false and RunWatch gives up.
    StopSignals()
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
            m_read = UniqueFd(ends[0]);
            m_write = UniqueFd(ends[1]);
        }
        g_wakeFd = m_write.Get();
        struct sigaction action {};
        // The handler stays in place after the first signal, so a second Ctrl-C sets the flag
        // again and does not kill the program in the middle of a page.
        action.sa_handler = StopWatching;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &m_oldInterrupt);
        sigaction(SIGTERM, &action, &m_oldTerminate);
    }
    // The old handlers return first, and the pipe's ends close last, when the members are
    // destroyed after this body. In another order a late signal could write to a closed
    // descriptor, or to one that has been reused.
    ~StopSignals()
    {
        sigaction(SIGINT, &m_oldInterrupt, nullptr);
        sigaction(SIGTERM, &m_oldTerminate, nullptr);
        g_wakeFd = -1;
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    bool IsOpen() const { return m_read.IsOpen(); }
    int Fd() const { return m_read.Get(); }

private:
    UniqueFd m_read;
    UniqueFd m_write;
    struct sigaction m_oldInterrupt {};
    struct sigaction m_oldTerminate {};
};

// Names that are not a finished file of the user's: hidden files, editors' backups and lock
// files, and the names browsers and downloaders write under before the real one.
bool IsPassingName(const QString& name)
{
    // Skipping these loses no finished download: when the program renames the file to its real
    // name, that arrives as a new moved-in event.
    if (name.startsWith(u'.') || name.startsWith(u'~') || name.endsWith(u'~'))
        return true;
    static const char* const kPartial[] = {".part", ".partial", ".crdownload", ".download", ".tmp", ".swp"};
    return std::any_of(std::begin(kPartial), std::end(kPartial), [&](const char* suffix) {
        return name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
    });
}

// Makes a path that no longer depends on the current folder and has no trailing slash, so that a
// '/' and a file name can be appended: "in/../pages/" given in /home/u becomes /home/u/pages.
QString CleanAbsolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Ends the path with exactly the one slash that CleanAbsolute took off; "/" already has it and
// stays as it is.
QString AsRoot(const QString& path)
{
    QString root = QDir::fromNativeSeparators(path);
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return root;
}

// The command line's choices, filled once by RunWatch before the watch begins and not changed
// afterwards.
struct WatchSetup {
    QString folder;
    QString settingsFile; // empty: the window's
    bool dither = false;
    bool noDither = false;
    int jobs = 0;
    bool send = false;
    bool replace = false;
    QString deviceRoot; // empty: the mounted volume that holds the three folders
};

// Joins intake and sending through m_sendWaiting: TakeIn sets it when pages were written, and
// SendIfConnected clears it once they are delivered. The caller runs SendIfConnected after each
// intake and after each change of the mounts, so pages made while the device is away go out later.
class Watch {
public:
    // Keeps references, so the setup and the work folder must outlive this object.
    Watch(const WatchSetup& setup, WorkFolder& work) : m_setup(setup), m_work(work) {}

    // Takes paths in as one drop; false when some gave no page.
    void TakeIn(QStringList paths)
    {
        // A file moved away again before its turn is no file of the folder any more.
        paths.erase(std::remove_if(paths.begin(), paths.end(),
                                   [](const QString& path) { return !QFileInfo::exists(path); }),
                    paths.end());
        // Everything in the batch has gone again, so the settings are not read and the work folder
        // is not touched.
        if (paths.isEmpty())
            return;
        // The window's settings as they are now: a long watch follows their changes.
        PageSettings settings = DefaultPageSettings();
        QString error;
        if (!m_setup.settingsFile.isEmpty()) {
            // When the named settings file cannot be read, this batch is given up, but the watch
            // goes on and the file is tried again at the next batch.
            if (LoadPageSettingsFile(settings, m_setup.settingsFile, &error) != SettingsLoad::Loaded) {
                PrintError(
                    QCoreApplication::translate("inkferry-pages",
                                                "inkferry-pages watch: the settings file %1 cannot be read%2")
                        .arg(m_setup.settingsFile,
                             error.isEmpty() ? QString() : QStringLiteral(": ") + error));
                m_allGavePages = false;
                return;
            }
        } else {
            LoadPageSettings(settings, DefaultSettingsFolder(), &error);
        }
        // The flags win over the settings just read. RunWatch has refused the two together, so at
        // most one of these lines acts.
        if (m_setup.dither)
            settings.Dither = 1;
        if (m_setup.noDither)
            settings.Dither = 0;

        // An unfinished reorder is completed before the folder is listed, so that the page counter
        // comes from the settled names. The counter is taken anew for each batch, since the folder
        // may have changed between two of them.
        FinishInterruptedReorder(m_work.Path(), "watch");
        m_work.SetPageCounter(ListPages(m_work.Path()).pageCounter);
        int written = 0;
        BatchOptions options;
        options.jobs = m_setup.jobs;
        // The same flag that the signal handler sets, so Ctrl-C also reaches an intake that is
        // already running.
        options.cancel = &g_stop;
        // Counts into a local by reference, which holds because written outlives the TakeInBatch
        // call below.
        options.pageWritten = [&written](const IntakeEntry&, const QString& page) {
            ++written;
            PrintLine(page);
        };
        options.fileDone = [this](const IntakeEntry& entry) {
            // watch reads every text as its bytes say: there is no --encoding to offer.
            const EntryReport report = ReportOfEntry("watch", entry, GuessedEncodingNote::Untold);
            if (!report.gavePages)
                m_allGavePages = false;
            for (const QString& line : report.lines)
                PrintError(line);
        };
        TakeInBatch(paths, settings, m_work, options);
        // Set here but not cleared when a batch writes nothing, so pages still waiting from an
        // earlier batch are not forgotten.
        if (written > 0 && m_setup.send)
            m_sendWaiting = true;
    }

    // Sends when pages wait and the device is there; quiet when it is not.
    void SendIfConnected()
    {
        if (!m_sendWaiting || g_stop.load())
            return;
        QString importFolder;
        // The mounts are looked up afresh at each call, because the device may have come or gone
        // since the last one.
        const QStringList roots =
            m_setup.deviceRoot.isEmpty() ? MountedVolumeRoots() : QStringList{m_setup.deviceRoot};
        // m_sendWaiting stays true here, so the next change of the mounts or the next intake tries
        // again.
        if (LocateDevice(roots, QStringLiteral("IMPORT"), &importFolder) != LocateResult::Found)
            return;
        // Measured before the first copy, so that a device with too little room gets nothing
        // instead of half the pages.
        const SendFit fit = MeasureSendFit(m_work.Path(), ListSendablePages(m_work.Path()), importFolder);
        if (!fit.Fits()) {
            const QLocale locale;
            PrintError(QCoreApplication::translate(
                           "inkferry-pages",
                           "inkferry-pages watch: the pages do not fit on the device: they need %1 and %2 is "
                           "free; %3 of the %4 page(s) would fit. Nothing was sent.")
                           .arg(locale.formattedDataSize(fit.needed), locale.formattedDataSize(fit.available))
                           .arg(fit.fitting)
                           .arg(fit.pages));
            return; // tried again when the device comes back
        }
        const bool replacing = m_setup.replace;
        SendCallbacks callbacks;
        // Nobody is there to answer during a watch, so the first question is settled for the whole
        // send: all replaced with --replace, all kept without it.
        callbacks.askReplace = [replacing](const QString&) {
            return replacing ? ReplaceAnswer::YesToAll : ReplaceAnswer::NoToAll;
        };
        // --replace does not reach this case: a file that takes a page's name while the send runs
        // is kept.
        callbacks.askReplaceTaken = [](const QString&) { return ReplaceAnswer::No; };
        callbacks.cancelRequested = [] { return g_stop.load(); };
        const SendReport report = SendPages(m_work.Path(), importFolder, callbacks);
        if (report.stop != SendStop::None)
            PrintError(SendStopText("watch", report));
        if (!report.copied.isEmpty()) {
            PrintError(
                QCoreApplication::translate("inkferry-pages", "inkferry-pages watch: sent %1 page(s) to %2")
                    .arg(report.copied.size())
                    .arg(importFolder));
        }
        for (const FailedPage& page : report.failed) {
            // Pages left out because the user stopped the send are no failure to report one by
            // one.
            if (page.failure != CopyFailure::Cancelled)
                PrintError(QCoreApplication::translate("inkferry-pages", "inkferry-pages watch: %1: %2")
                               .arg(page.name, page.reason));
        }
        // A device pulled in the middle gets the rest when it comes back.
        m_sendWaiting = !report.Complete() && !report.cancelled;
    }

    bool AllGavePages() const { return m_allGavePages; }

private:
    const WatchSetup& m_setup;
    WorkFolder& m_work;
    // Once false it stays false: one file without pages, or one unreadable settings file, marks
    // the whole watch.
    bool m_allGavePages = true;
    bool m_sendWaiting = false;
};

} // namespace

// Checks the flags and both folders first, then sets up the signals and the folder watch, takes in
// what is there if asked, and loops on poll until a signal comes or the folder goes away.
// Everything runs in this one loop: while an intake or a send is under way, new events wait in the
// kernel's queue.
int RunWatch(int argc, char** argv)
{
    // Taken before the application object is made, because a QGuiApplication removes the arguments
    // it knows itself from argv.
    const QStringList arguments = SubcommandArguments(argc, argv);
    // Any file may arrive, text too: fonts need a GUI application (offscreen).
    const auto application = MakeOffscreenGuiApplication(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Watch a folder and take in every file that is finished there (closed after writing, or\n"
        "moved in) as 'inkferry-pages add' does, printing each page written, until stopped with\n"
        "Ctrl-C or SIGTERM. Files that arrive together are taken in name order. Hidden files, names\n"
        "beginning with '~' or ending in '~', .part, .partial, .crdownload, .download, .tmp and .swp\n"
        "are passed over; a folder moved in is taken as its files. The settings are read again for\n"
        "each intake. With --send, the work folder's pages go to the WG-N10 as 'send' sends them,\n"
        "after each intake and whenever the device is connected while pages wait."));
    const IntakeFlags intake;
    const QCommandLineOption existing(QStringLiteral("existing"),
                                      QStringLiteral("Take in the files already in the folder first."));
    const QCommandLineOption send(QStringLiteral("send"),
                                  QStringLiteral("Send the pages to the device whenever it is connected."));
    const QCommandLineOption replace(
        QStringLiteral("replace"),
        QStringLiteral("With --send: replace pages of the same name on the device."));
    const QCommandLineOption device(
        QStringLiteral("device"),
        QStringLiteral("With --send: the device's root; it must hold IMPORT, EXPORT and BACKUP "
                       "(default: the mounted volume that does)."),
        QStringLiteral("ROOT"));
    parser.addOptions(intake.Options());
    parser.addOptions({existing, send, replace, device});
    parser.addPositionalArgument(QStringLiteral("DIR"), QStringLiteral("The folder to watch."));

    if (const std::optional<int> exitCode = ParseSubcommand(parser, arguments))
        return *exitCode;
    const QStringList positional = parser.positionalArguments();
    // An empty DIR is refused along with a missing one, as it names no folder to watch.
    if (positional.size() != 1 || positional.first().isEmpty()) {
        return UsageError(
            parser,
            positional.size() > 1
                ? QCoreApplication::translate("inkferry-pages",
                                              "inkferry-pages watch: unexpected argument '%1'")
                      .arg(positional[1])
                : QCoreApplication::translate("inkferry-pages", "inkferry-pages watch: no DIR given"));
    }
    if (parser.isSet(intake.dither) && parser.isSet(intake.noDither))
        return UsageError(parser, QCoreApplication::translate(
                                      "inkferry-pages",
                                      "inkferry-pages watch: --dither and --no-dither exclude each other"));
    // Refused instead of ignored, so that nobody who forgot --send waits for pages to reach the
    // device.
    if ((parser.isSet(replace) || parser.isSet(device)) && !parser.isSet(send))
        return UsageError(
            parser, QCoreApplication::translate("inkferry-pages",
                                                "inkferry-pages watch: --replace and --device need --send"));
    if (parser.isSet(intake.work) && parser.value(intake.work).isEmpty())
        return UsageError(
            parser, QCoreApplication::translate("inkferry-pages",
                                                "inkferry-pages watch: an empty --work names no folder"));

    WatchSetup setup;
    setup.folder = CleanAbsolute(positional.first());
    setup.settingsFile = parser.value(intake.settingsFile);
    setup.dither = parser.isSet(intake.dither);
    setup.noDither = parser.isSet(intake.noDither);
    setup.send = parser.isSet(send);
    setup.replace = parser.isSet(replace);
    if (parser.isSet(device))
        setup.deviceRoot = AsRoot(CleanAbsolute(parser.value(device)));

    if (!QFileInfo(setup.folder).isDir()) {
        PrintError(QCoreApplication::translate("inkferry-pages", "inkferry-pages watch: %1 is no folder")
                       .arg(setup.folder));
        return kExitFailure;
    }
    WorkFolder folder(
        CleanAbsolute(parser.isSet(intake.work) ? parser.value(intake.work) : WorkFolder::DefaultPath()));
    // Must come before the comparison below: canonicalFilePath gives an empty string for a path
    // that does not exist. As it resolves symbolic links, a link to the work folder is recognised
    // as well.
    if (!folder.EnsureExists()) {
        PrintError(QCoreApplication::translate("inkferry-pages",
                                               "inkferry-pages watch: the work folder %1 cannot be made")
                       .arg(folder.Path()));
        return kExitFailure;
    }
    // Its own pages would come back in as new files, without end.
    if (QFileInfo(setup.folder).canonicalFilePath() == QFileInfo(folder.Path()).canonicalFilePath()) {
        PrintError(QCoreApplication::translate(
                       "inkferry-pages", "inkferry-pages watch: %1 is the work folder; watch another one")
                       .arg(setup.folder));
        return kExitFailure;
    }

    // From here on a signal no longer ends the program by itself; it sets g_stop and leaves a byte
    // in the pipe.
    const StopSignals stopSignals;
    const UniqueFd notify(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!notify.IsOpen() || !stopSignals.IsOpen()) {
        PrintError(QCoreApplication::translate("inkferry-pages", "inkferry-pages watch: cannot watch %1: %2")
                       .arg(setup.folder, SystemErrorText(errno)));
        return kExitFailure;
    }
    const QByteArray encoded = QFile::encodeName(setup.folder);
    // The first two events name finished files, the next two tell that the folder itself was
    // deleted or moved, and IN_ONLYDIR makes the call fail if the path is no longer a folder.
    if (::inotify_add_watch(notify.Get(), encoded.constData(),
                            IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR) < 0) {
        PrintError(QCoreApplication::translate("inkferry-pages", "inkferry-pages watch: cannot watch %1: %2")
                       .arg(setup.folder, SystemErrorText(errno)));
        return kExitFailure;
    }
    MountTableWatch mounts;

    Watch watch(setup, folder);
    // The folder is listed only after the kernel's watch stands, so a file finished in between is
    // not missed; it may then show up both in the list and as an event.
    if (parser.isSet(existing)) {
        QStringList present;
        for (const QString& name :
             QDir(setup.folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (!IsPassingName(name))
                present << setup.folder + u'/' + name;
        }
        watch.TakeIn(present);
    }
    // Does nothing unless the intake above wrote pages, since m_sendWaiting starts out false.
    watch.SendIfConnected();

    QStringList waiting;
    QElapsedTimer clock;
    clock.start();
    // Both times are milliseconds on clock and mean something only while waiting holds a path.
    qint64 firstArrival = 0;
    qint64 lastArrival = 0;
    bool folderGone = false;
    // Aligned because the bytes are read in place as inotify_event structures.
    alignas(inotify_event) char events[16 * 1024];
    while (!g_stop.load() && !folderGone) {
        int timeout = -1;
        if (!waiting.isEmpty()) {
            // The earlier of the two limits: with the first file at 0 and the last at 2900,
            // min(3200, 3000) starts the batch at 3000.
            const qint64 due = std::min(lastArrival + kQuietMs, firstArrival + kLongestWaitMs);
            // A batch that is already overdue must give 0, because poll takes a negative timeout
            // as "wait without end".
            timeout = int(std::max<qint64>(0, due - clock.elapsed()));
        }
        // The pipe closes the gap between testing g_stop and entering poll: a signal arriving
        // there leaves a byte, and poll returns at once. The byte is not read, as the loop ends
        // anyway.
        pollfd fds[3] = {{notify.Get(), POLLIN, 0},
                         {stopSignals.Fd(), POLLIN, 0},
                         {mounts.Fd(), MountTableWatch::kPollEvents, 0}};
        // The mounts matter only for sending; their entry stands last, so that a smaller count
        // leaves it out.
        const nfds_t count = setup.send && mounts.IsOpen() ? 3 : 2;
        if (::poll(fds, count, timeout) < 0 && errno != EINTR) {
            PrintError(QCoreApplication::translate("inkferry-pages", "inkferry-pages watch: %1")
                           .arg(SystemErrorText(errno)));
            return kExitFailure;
        }
        // Tested before the events are read, so that a stop starts no new batch.
        if (g_stop.load())
            break;
        if (fds[0].revents & POLLIN) {
            ssize_t length = 0;
            // The descriptor does not block, so this empties the queue and ends when read has
            // nothing more to give.
            while ((length = RetryOnInterrupt([&] { return ::read(notify.Get(), events, sizeof events); })) >
                   0) {
                for (char* at = events; at < events + length;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(at);
                    // Moves on before any of the continues below, which would otherwise read the
                    // same event for ever. The length varies, as len counts the name with its
                    // padding.
                    at += sizeof(inotify_event) + event->len;
                    if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
                        // Only noted here, so that the names in the rest of the buffer are still
                        // collected before the loop ends.
                        folderGone = true;
                        continue;
                    }
                    // The kernel's queue was full and events were dropped. Their names are not
                    // known, so the user is told and the watch goes on.
                    if (event->mask & IN_Q_OVERFLOW) {
                        PrintError(QCoreApplication::translate(
                            "inkferry-pages", "inkferry-pages watch: too many files at once; some may "
                                              "have been passed over"));
                        continue;
                    }
                    if (event->len == 0)
                        continue;
                    const QString name = QFile::decodeName(event->name);
                    if (IsPassingName(name))
                        continue;
                    const QString path = setup.folder + u'/' + name;
                    if (waiting.isEmpty())
                        firstArrival = clock.elapsed();
                    // Moved on even for a path that is already waiting, so a file written twice in
                    // a row puts the batch off again but is taken in once.
                    lastArrival = clock.elapsed();
                    if (!waiting.contains(path))
                        waiting << path;
                }
            }
        }
        // Any bit counts, since poll can also report states that were not asked for, such as
        // POLLERR.
        if (count == 3 && fds[2].revents != 0) {
            mounts.Changed();
            watch.SendIfConnected();
        }
        // Read again here, because a send just above may have taken long enough for the batch to
        // fall due.
        const qint64 now = clock.elapsed();
        if (!waiting.isEmpty() && (now - lastArrival >= kQuietMs || now - firstArrival >= kLongestWaitMs)) {
            // The list is emptied before the intake, so the next file to arrive starts a new batch
            // with its own firstArrival.
            watch.TakeIn(std::exchange(waiting, {}));
            watch.SendIfConnected();
        }
    }
    // Files still waiting are left alone on a stop. The status follows the shell's custom: SIGINT,
    // signal 2, gives 130.
    if (g_stop.load())
        return 128 + int(g_stopSignal);
    if (folderGone) {
        // Names gathered before the folder went get their turn now; TakeIn drops those whose path
        // no longer exists.
        if (!waiting.isEmpty())
            watch.TakeIn(waiting);
        PrintError(QCoreApplication::translate("inkferry-pages", "inkferry-pages watch: %1 is gone")
                       .arg(setup.folder));
        return kExitFailure;
    }
    return watch.AllGavePages() ? kExitOk : kExitFailure;
}
