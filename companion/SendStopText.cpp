// SPDX-License-Identifier: GPL-3.0-or-later
#include "companion/SendStopText.h"

#include "i18n/SystemErrorText.h"

#include <QCoreApplication>

namespace {

// Turns the reason a send stopped into one translated line for stderr. Sentence picks the words by
// report.stop and gives an empty string when there is no stop; SendStopText passes that on
// unchanged, or else puts the command's name in front.
QString Sentence(const SendReport& report)
{
    switch (report.stop) {
    case SendStop::None:
        break;
    case SendStop::DeviceGone:
        // Copied, kept and identical pages are all on the device, so all three count: 3 copied, 1
        // kept and 1 identical of 8 read "5 of 8".
        return QCoreApplication::translate("inkferry-pages",
                                           "the device went away; %1 of %2 page(s) reached it")
            .arg(report.copied.size() + report.kept.size() + report.identical.size())
            .arg(report.total);
    case SendStop::ImportIsLink:
        return QCoreApplication::translate(
            "inkferry-pages",
            "IMPORT on the device is a symbolic link; it is not followed, nothing was sent");
    case SendStop::ImportElsewhere:
        return QCoreApplication::translate(
            "inkferry-pages", "another volume is mounted on the device's IMPORT; nothing was sent");
    case SendStop::ImportUnusable:
        return QCoreApplication::translate("inkferry-pages",
                                           "cannot open IMPORT on the device (%1); nothing was sent")
            .arg(SystemErrorText(report.stopError));
    }
    return QString();
}

} // namespace

QString SendStopText(const char* command, const SendReport& report)
{
    QString sentence = Sentence(report);
    if (sentence.isEmpty())
        return sentence;
    return QStringLiteral("inkferry-pages %1: %2").arg(QLatin1String(command), sentence);
}
