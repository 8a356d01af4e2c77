// SPDX-License-Identifier: GPL-3.0-or-later
#include "companion/EjectText.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

// Turns the outcome of an eject into one translated sentence and puts "inkferry-pages COMMAND: "
// before it. Sentence picks the wording by result, and EjectText, the entry point, adds the
// prefix, so callers that pass different command names share the same sentences.
QString Sentence(const QString& root, const EjectOutcome& outcome)
{
    switch (outcome.result) {
    case EjectResult::Ejected:
        return QCoreApplication::translate("inkferry-pages",
                                           "%1 was unmounted and powered off; the device can be pulled")
            .arg(root);
    case EjectResult::Unmounted:
        return QCoreApplication::translate("inkferry-pages", "%1 was unmounted; the device can be pulled")
            .arg(root);
    case EjectResult::Busy:
        // A busy volume can come without the names of its holders; the sentence then speaks of "a
        // program" so that no empty list is shown.
        if (outcome.holders.isEmpty())
            return QCoreApplication::translate(
                       "inkferry-pages",
                       "%1 is busy: a program has a file open on it; close it and try again")
                .arg(root);
        // Both values go into one arg() call, which fills the places in a single pass. With
        // chained calls, a root whose name contains "%2" would have the holders inserted into it.
        return QCoreApplication::translate("inkferry-pages",
                                           "%1 is busy: %2 hold files on it; close them and try again")
            .arg(root, outcome.holders.join(QStringLiteral(", ")));
    case EjectResult::NotMounted:
        return QCoreApplication::translate("inkferry-pages", "no volume is mounted at %1").arg(root);
    case EjectResult::NotManaged:
        return QCoreApplication::translate("inkferry-pages",
                                           "UDisks2 does not manage the volume at %1; unmount it with umount")
            .arg(root);
    case EjectResult::NoUDisks:
        return QCoreApplication::translate(
                   "inkferry-pages", "cannot eject %1: UDisks2 is not running on the system bus (unmount it "
                                     "with the file manager or umount)")
            .arg(root);
    case EjectResult::NotPermitted:
        return QCoreApplication::translate("inkferry-pages", "ejecting %1 is not permitted in this session")
            .arg(root);
    // Failed leaves the switch for the return below, the one sentence that uses outcome.message.
    // With no default label, a compiler that warns about unhandled enumerators points here when
    // EjectResult gains a value.
    case EjectResult::Failed:
        break;
    }
    return QCoreApplication::translate("inkferry-pages", "cannot eject %1: %2").arg(root, outcome.message);
}

} // namespace

QString EjectText(const char* command, const QString& root, const EjectOutcome& outcome)
{
    return QStringLiteral("inkferry-pages %1: %2").arg(QLatin1String(command), Sentence(root, outcome));
}
