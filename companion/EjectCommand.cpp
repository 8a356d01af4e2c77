// SPDX-License-Identifier: GPL-3.0-or-later
// inkferry-pages eject: unmounts the WG-N10 and powers it off through UDisks2, so that it can be
// pulled without risk to its file system.

#include "companion/CommandLine.h"
#include "companion/EjectText.h"
#include "companion/Subcommand.h"
#include "device/DeviceEject.h"
#include "device/DeviceLocator.h"

#include <QDir>

// Settles on one device root, hands it to EjectDevice and turns the outcome into one line and an
// exit code. The candidates are either the --device path alone or the roots of the mounted
// volumes, and both kinds go through the same IsDeviceRoot count and the same LocateDevice call.
// Two or more matches end the command before anything is unmounted.
int RunEject(int argc, char** argv)
{
    const auto application = MakeCoreApplication(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Unmount the WG-N10 and power it off through UDisks2, as the desktop's file manager does, so\n"
        "that it can be pulled safely. Says which programs hold files on it when it is busy."));
    const QCommandLineOption device(
        QStringLiteral("device"),
        QStringLiteral("The device's root; it must hold IMPORT, EXPORT and BACKUP "
                       "(default: the mounted volume that does)."),
        QStringLiteral("ROOT"));
    parser.addOptions({device});
    if (const std::optional<int> exitCode = ParseSubcommand(parser, SubcommandArguments(argc, argv)))
        return *exitCode;
    if (!parser.positionalArguments().isEmpty())
        return UsageError(parser, QCoreApplication::translate(
                                      "inkferry-pages", "inkferry-pages eject: unexpected argument '%1'")
                                      .arg(parser.positionalArguments().first()));

    QString root;
    QStringList roots;
    if (parser.isSet(device)) {
        root = QDir::fromNativeSeparators(parser.value(device));
        // Gives the root a trailing slash exactly once: /media/x becomes /media/x/, and /media/x/
        // stays as it is.
        roots << (root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
    } else {
        roots = MountedVolumeRoots();
    }
    QStringList devices;
    // This list serves only the count and the message about several devices. With no match the
    // code goes on to LocateDevice, which is given the unfiltered roots and whose result decides
    // on "not found".
    for (const QString& candidate : roots) {
        if (IsDeviceRoot(candidate))
            devices << candidate;
    }
    // Ejecting the wrong one would cut another device off: with several, the user names it.
    if (devices.size() > 1) {
        PrintError(
            QCoreApplication::translate(
                "inkferry-pages", "inkferry-pages eject: %1 WG-N10 are mounted (%2); name one with --device")
                .arg(devices.size())
                .arg(devices.join(QStringLiteral(", "))));
        return kExitFailure;
    }
    if (LocateDevice(roots, QString(), &root) != LocateResult::Found) {
        PrintError(QCoreApplication::translate("inkferry-pages", "inkferry-pages eject: WG-N10 not found."));
        return kExitFailure;
    }
    const EjectOutcome outcome = EjectDevice(root);
    // Success and failure are both reported on standard error, so a script has to tell them apart
    // by the exit code, which follows Done().
    PrintError(EjectText("eject", root, outcome));
    return outcome.Done() ? kExitOk : kExitFailure;
}
