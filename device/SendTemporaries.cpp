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
    static const QRegularExpression ours(
        QStringLiteral(
            "^\\..+\\.bmp(\\.[0-9a-f]{16})?\\.part$|^\\.inkferry-[0-9a-f]{16}(\\.[0-9a-f]{16})?\\.part$"),
        QRegularExpression::CaseInsensitiveOption);
    return ours.match(name).hasMatch();
}
