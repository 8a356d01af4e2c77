// SPDX-License-Identifier: GPL-3.0-or-later
// inkferry-pages list: the page files of the work folder in the page list's order, one a line.

#include "companion/CommandLine.h"
#include "companion/Subcommand.h"
#include "companion/WorkFolderRecovery.h"

#include <QDir>
#include <QFileInfo>

#include "pagefolder/PageListing.h"
#include "pagefolder/WorkFolder.h"

// Prints the names ListPages gives for one folder, in the order it gives them. The folder is the
// --work value or the default, and it must already exist, since this command does not create it.
// An interrupted renumbering is dealt with before the folder is read. A folder without pages
// prints nothing and still ends in kExitOk.
int RunList(int argc, char** argv)
{
    const QStringList arguments = SubcommandArguments(argc, argv);
    const auto application = MakeCoreApplication(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "List the page files of the work folder, one a line, in the order the window shows them."));
    const QCommandLineOption work(
        QStringLiteral("work"),
        QStringLiteral("The work folder (default: the window's, %1).").arg(WorkFolder::DefaultPath()),
        QStringLiteral("DIR"));
    parser.addOption(work);

    if (const std::optional<int> exitCode = ParseSubcommand(parser, arguments))
        return *exitCode;
    if (!parser.positionalArguments().isEmpty())
        return UsageError(parser, QCoreApplication::translate("inkferry-pages",
                                                              "inkferry-pages list: unexpected argument '%1'")
                                      .arg(parser.positionalArguments().first()));
    const QString folder = parser.isSet(work) ? parser.value(work) : WorkFolder::DefaultPath();
    // isDir() is false for a plain file as well as for a missing path, so both get this message,
    // as does an empty --work value.
    if (!QFileInfo(folder).isDir()) {
        PrintError(QCoreApplication::translate("inkferry-pages",
                                               "inkferry-pages list: the work folder %1 does not exist")
                       .arg(folder));
        return kExitFailure;
    }
    // Must come before ListPages: a move that was cut off can leave pages partly renamed, and the
    // list would show those passing names.
    FinishInterruptedReorder(folder, "list");
    for (const QString& name : ListPages(folder).names)
        PrintLine(name);
    return kExitOk;
}
