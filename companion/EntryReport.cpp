// SPDX-License-Identifier: GPL-3.0-or-later
#include "companion/EntryReport.h"

#include <QCoreApplication>

namespace {

// An archive may skip a hundred thousand entries: the first few are named, the rest counted.
QString SkippedNames(const QStringList& names)
{
    // Ten names are printed in full; with twelve, the first ten are followed by "and 2 more".
    constexpr qsizetype kShown = 10;
    if (names.size() <= kShown)
        return names.join(QStringLiteral(", "));
    return QCoreApplication::translate("inkferry-pages", "%1 and %2 more")
        .arg(names.mid(0, kShown).join(QStringLiteral(", ")))
        .arg(names.size() - kShown);
}

} // namespace

// The three checks are independent, so one entry can give up to three lines, in a fixed order:
// skipped names, guessed encoding, failure. Only the last check clears gavePages, so an entry that
// merely skipped files still counts as having given its pages.
EntryReport ReportOfEntry(const char* command, const IntakeEntry& entry, GuessedEncodingNote note)
{
    EntryReport report;
    const auto say = [&report, command](const QString& sentence) {
        report.lines.append(QStringLiteral("inkferry-pages %1: %2").arg(QLatin1String(command), sentence));
    };
    if (!entry.skipped.isEmpty()) {
        say(QCoreApplication::translate("inkferry-pages", "%1: skipped, not pictures: %2")
                .arg(entry.sourcePath, SkippedNames(entry.skipped)));
    }
    if (note == GuessedEncodingNote::Told && !entry.guessedEncoding.isEmpty()) {
        say(QCoreApplication::translate(
                "inkferry-pages",
                "%1: read as %2, a guess that may be wrong (--encoding NAME reads it in another)")
                .arg(entry.sourcePath, entry.guessedEncoding));
    }
    // An error counts even when pages were written, because some are then missing. No pages and no
    // error is a failure too, and gets the general sentence so that the line still has a reason.
    if (entry.pagesWritten.isEmpty() || !entry.error.isEmpty()) {
        report.gavePages = false;
        const QString why = entry.error.isEmpty()
                                ? QCoreApplication::translate("inkferry-pages", "no page was written")
                                : entry.error;
        say(QStringLiteral("%1: %2").arg(entry.sourcePath, why));
    }
    return report;
}
