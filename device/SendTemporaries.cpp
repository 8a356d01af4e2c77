// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/SendTemporaries.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include "fileio/TemporaryName.h"

QString PartialFileName(const QString& pageName, const QString& sendTag)
{
    return HiddenTemporaryName(pageName, sendTag);
}

QString NewSendTag()
{
    return QStringLiteral("%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
}

bool IsSendTemporaryName(const QString& name)
{
    // The page's extension in any case, as the pages are found; the tag and ".part" exactly as
    // they are made.
    static const QRegularExpression ours(QStringLiteral(
        "^\\..+\\.[bB][mM][pP]\\.[0-9a-f]{16}\\.part$|^\\.inkferry-[0-9a-f]{16}\\.[0-9a-f]{16}\\.part$"));
    return ours.match(name).hasMatch();
}
