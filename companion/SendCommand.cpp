// SPDX-License-Identifier: GPL-3.0-or-later
// inkferry-pages send: copies the pages of the work folder into the device's IMPORT, as the
// window's "送る" does, without questions: a file of the same name on the device is kept unless
// --replace is given, and a file that takes a page's name during the send is always kept. Prints
// each page copied on stdout; failures on stderr.

#include "companion/CommandLine.h"
#include "companion/EjectText.h"
#include "companion/SendStopText.h"
#include "companion/Subcommand.h"
#include "companion/WorkFolderRecovery.h"
#include "device/DeviceEject.h"
#include "device/DeviceLocator.h"
#include "device/PageCopier.h"
#include "device/SendFit.h"
#include "device/SendablePages.h"
#include "pagefolder/WorkFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <csignal>

namespace {

// The window's warning, said as the companion's other lines are: with the command's name, in the
// user's language.
QString DeviceMissingText()
{
    return QCoreApplication::translate("inkferry-pages", "inkferry-pages send: WG-N10 not found.");
}

volatile std::sig_atomic_t g_interrupted = 0;

void OnInterrupt(int)
{
    g_interrupted = 1;
}

// Ctrl-C or a terminating signal during the send stops it between pages, so that no temporary
// file is left on the device; a second signal ends the program at once.
class InterruptGuard {
public:
    InterruptGuard()
    {
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &m_oldInt);
        sigaction(SIGTERM, &action, &m_oldTerm);
    }
    ~InterruptGuard()
    {
        sigaction(SIGINT, &m_oldInt, nullptr);
        sigaction(SIGTERM, &m_oldTerm, nullptr);
    }
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

private:
    struct sigaction m_oldInt {};
    struct sigaction m_oldTerm {};
};

QString AsRoot(const QString& path)
{
    QString root = QDir::fromNativeSeparators(path);
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return root;
}

} // namespace

int RunSend(int argc, char** argv)
{
    const auto application = MakeCoreApplication(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Copy every *.bmp page of the work folder into the WG-N10's IMPORT folder. A file of the same\n"
        "name on the device is kept unless --replace is given. Prints each page copied."));
    const QCommandLineOption work(
        QStringLiteral("work"),
        QStringLiteral("The work folder (default: the window's, %1).").arg(WorkFolder::DefaultPath()),
        QStringLiteral("DIR"));
    const QCommandLineOption device(
        QStringLiteral("device"),
        QStringLiteral("The device's root; it must hold IMPORT, EXPORT and BACKUP "
                       "(default: the mounted volume that does)."),
        QStringLiteral("ROOT"));
    const QCommandLineOption replace(QStringLiteral("replace"),
                                     QStringLiteral("Replace pages of the same name on the device."));
    const QCommandLineOption eject(
        QStringLiteral("eject"),
        QStringLiteral("After a send in which every page arrived, unmount the device and power it off."));
    parser.addOptions({work, device, replace, eject});
    if (const std::optional<int> exitCode = ParseSubcommand(parser, SubcommandArguments(argc, argv)))
        return *exitCode;
    if (!parser.positionalArguments().isEmpty())
        return UsageError(parser, QCoreApplication::translate("inkferry-pages",
                                                              "inkferry-pages send: unexpected argument '%1'")
                                      .arg(parser.positionalArguments().first()));

    const QString workFolder = parser.isSet(work) ? parser.value(work) : WorkFolder::DefaultPath();
    if (!QFileInfo(workFolder).isDir()) {
        PrintError(QCoreApplication::translate("inkferry-pages", "inkferry-pages send: no work folder at %1")
                       .arg(workFolder));
        return kExitFailure;
    }
    FinishInterruptedReorder(workFolder, "send");

    QString importFolder;
    if (parser.isSet(device)) {
        const QString root = AsRoot(parser.value(device));
        if (LocateDevice({root}, QStringLiteral("IMPORT"), &importFolder) != LocateResult::Found) {
            PrintError(DeviceMissingText());
            PrintError(
                QCoreApplication::translate("inkferry-pages",
                                            "inkferry-pages send: %1 does not hold IMPORT, EXPORT and BACKUP")
                    .arg(root));
            return kExitFailure;
        }
    } else {
        const QStringList roots = MountedVolumeRoots();
        if (LocateDevice(roots, QStringLiteral("IMPORT"), &importFolder) != LocateResult::Found) {
            PrintError(DeviceMissingText());
            return kExitFailure;
        }
        // The first device is taken, as the window took it before it asked; never without a word.
        const qsizetype devices = std::count_if(roots.begin(), roots.end(), IsDeviceRoot);
        if (devices > 1)
            PrintError(
                QCoreApplication::translate(
                    "inkferry-pages",
                    "inkferry-pages send: %1 WG-N10 are mounted; sending to %2 (--device chooses another)")
                    .arg(devices)
                    .arg(importFolder.chopped(int(QStringLiteral("IMPORT").size()))));
    }

    // Known before anything is copied: a send that cannot fit would stop half way.
    const SendFit fit = MeasureSendFit(workFolder, ListSendablePages(workFolder), importFolder);
    if (!fit.Fits()) {
        const QLocale locale;
        PrintError(QCoreApplication::translate(
                       "inkferry-pages",
                       "inkferry-pages send: the pages do not fit on the device: they need %1 and %2 is "
                       "free; %3 of the %4 page(s) would fit. Nothing was sent.")
                       .arg(locale.formattedDataSize(fit.needed), locale.formattedDataSize(fit.available))
                       .arg(fit.fitting)
                       .arg(fit.pages));
        return kExitFailure;
    }

    const bool showProgress = StderrIsTerminal();
    const bool replacing = parser.isSet(replace);
    SendCallbacks callbacks;
    callbacks.askReplace = [replacing](const QString&) {
        return replacing ? ReplaceAnswer::YesToAll : ReplaceAnswer::NoToAll;
    };
    // --replace is about the pages on the device when the send looks; a file that takes a page's
    // name meanwhile (another send, another program) is kept and reported.
    callbacks.askReplaceTaken = [](const QString&) { return ReplaceAnswer::No; };
    callbacks.cancelRequested = [] { return g_interrupted != 0; };
    callbacks.pageCopied = [showProgress](const QString& name) {
        if (showProgress)
            std::fputs("\r\033[K", stderr);
        PrintLine(name);
    };
    if (showProgress) {
        callbacks.progress = [](int index, int total, const QString& name) {
            if (name.isEmpty())
                std::fputs("\r\033[K", stderr);
            else
                std::fprintf(stderr, "\r\033[K[%d/%d] %s", index + 1, total, name.toUtf8().constData());
            std::fflush(stderr);
        };
    }

    SendReport report;
    {
        const InterruptGuard interrupts;
        report = SendPages(workFolder, importFolder, callbacks);
    }

    if (!report.kept.isEmpty()) {
        PrintError(QCoreApplication::translate(
                       "inkferry-pages",
                       "inkferry-pages send: kept %1 page(s) already on the device (--replace replaces them)")
                       .arg(report.kept.size()));
    }
    if (report.stop != SendStop::None)
        PrintError(SendStopText("send", report));
    for (const FailedPage& page : report.failed)
        PrintError(QCoreApplication::translate("inkferry-pages", "inkferry-pages send: %1: %2")
                       .arg(page.name, page.reason));
    if (!report.Complete())
        return kExitFailure;
    if (parser.isSet(eject)) {
        const QString root = importFolder.chopped(int(QStringLiteral("IMPORT").size()));
        const EjectOutcome outcome = EjectDevice(root);
        PrintError(EjectText("send", root, outcome));
        if (!outcome.Done())
            return kExitFailure;
    }
    return kExitOk;
}
