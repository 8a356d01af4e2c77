// SPDX-License-Identifier: GPL-3.0-or-later
// inkferry-pages move FROM TO: moves one page to another place in the page list. The pages are
// renumbered so that their names follow the new order (pagefolder/PageReorder.h); a move cut off
// by a crash is finished by the next command. Prints the page's new path.

#include "companion/CommandLine.h"
#include "companion/Subcommand.h"
#include "companion/WorkFolderRecovery.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

#include "pagefolder/PageListing.h"
#include "pagefolder/PageReorder.h"
#include "pagefolder/WorkFolder.h"

namespace {

// A place of the list (0-based) from a place as `list` counts it (from 1) or a page's file name.
std::optional<int> PlaceOf(const QString& argument, const QStringList& names)
{
    // The ending decides how an argument is read, so "3.bmp" is a file name and "3" a place.
    // Folders in front are dropped before the lookup: pages/a.bmp is sought as a.bmp. The ending
    // matches in any case, but the name itself must match exactly.
    if (argument.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive)) {
        const qsizetype index = names.indexOf(QFileInfo(argument).fileName());
        return index < 0 ? std::nullopt : std::optional<int>(int(index));
    }
    bool number = false;
    const int place = argument.toInt(&number);
    // With five pages, "1" gives 0 and "5" gives 4, while "0", "6", text and numbers too large for
    // an int are refused.
    if (!number || place < 1 || place > names.size())
        return std::nullopt;
    return place - 1;
}

} // namespace

// Resolves both places against one listing of the folder and passes the resulting indexes to
// MovePage. That listing has to be taken after FinishInterruptedReorder, as the indexes mean
// something only for the names as they stand when the move starts.
int RunMove(int argc, char** argv)
{
    const QStringList arguments = SubcommandArguments(argc, argv);
    const auto application = MakeCoreApplication(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Move one page to another place in the page list: the pages are renamed so that their\n"
        "numbers follow the new order (the pages in between move up or down by one). FROM and TO are\n"
        "places as 'inkferry-pages list' prints them (1 is the first page) or page file names.\n"
        "Safe against a crash: a move cut off is finished by the next command or the window's start.\n"
        "Prints the page's new path."));
    const QCommandLineOption work(
        QStringLiteral("work"),
        QStringLiteral("The work folder (default: the window's, %1).").arg(WorkFolder::DefaultPath()),
        QStringLiteral("DIR"));
    parser.addOption(work);
    parser.addPositionalArgument(QStringLiteral("FROM"), QStringLiteral("The page to move."));
    parser.addPositionalArgument(QStringLiteral("TO"), QStringLiteral("The place it goes to."));

    if (const std::optional<int> exitCode = ParseSubcommand(parser, arguments))
        return *exitCode;
    const QStringList places = parser.positionalArguments();
    // Too few and too many arguments get different sentences; places[2], the first one too many,
    // is read only when there are at least three.
    if (places.size() != 2) {
        return UsageError(
            parser, places.size() < 2
                        ? QStringLiteral("inkferry-pages move: FROM and TO are needed")
                        : QStringLiteral("inkferry-pages move: unexpected argument '%1'").arg(places[2]));
    }
    // An empty value still counts as set, so it would not fall back to the default folder below;
    // it is refused as a usage error.
    if (parser.isSet(work) && parser.value(work).isEmpty())
        return UsageError(parser, QStringLiteral("inkferry-pages move: an empty --work names no folder"));
    // The folder is made absolute and cleaned because the new path is printed from it: --work
    // ../pages run in /home/u/x prints a path that begins with /home/u/pages/.
    const QString folder = QDir::cleanPath(
        QFileInfo(parser.isSet(work) ? parser.value(work) : WorkFolder::DefaultPath()).absoluteFilePath());
    if (!QFileInfo(folder).isDir()) {
        PrintError(QStringLiteral("inkferry-pages move: the work folder %1 does not exist").arg(folder));
        return kExitFailure;
    }
    // Finishing an earlier move can change page names, so it has to be done before they are listed
    // and before FROM and TO are looked up.
    FinishInterruptedReorder(folder, "move");

    const QStringList names = ListPages(folder).names;
    const std::optional<int> from = PlaceOf(places[0], names);
    const std::optional<int> to = PlaceOf(places[1], names);
    // FROM is checked before TO, so when both are wrong only FROM is reported. Past this loop both
    // optionals hold a value, which the dereferences in the MovePage call rely on.
    for (const auto& [place, argument] : {std::pair{from, places[0]}, std::pair{to, places[1]}}) {
        if (!place) {
            PrintError(QStringLiteral("inkferry-pages move: %1 is no page of %2 (it holds %3 page(s))")
                           .arg(argument, folder)
                           .arg(names.size()));
            return kExitFailure;
        }
    }
    const ReorderOutcome outcome = MovePage(folder, *from, *to);
    switch (outcome.result) {
    // Moving a page to the place it already has is a success too, and a caller reads the page's
    // path from standard output in either case.
    case ReorderResult::Moved:
    case ReorderResult::Unchanged:
        PrintLine(folder + QLatin1Char('/') + outcome.movedTo);
        return kExitOk;
    // These results share the ending below, where outcome.error supplies the reason and nothing is
    // printed on standard output.
    case ReorderResult::NoSuchPlace:
    case ReorderResult::Busy:
    case ReorderResult::Failed:
        break;
    }
    PrintError(QStringLiteral("inkferry-pages move: ") + outcome.error);
    return kExitFailure;
}
