// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/TemporaryName.h"

#include <QCryptographicHash>
#include <QFile>

namespace {

// Composes a hidden name, and falls back to a hash of the file name when the composed one is too
// long.
constexpr qsizetype kNameMax = 255; // bytes of a name on the usual Linux file systems

} // namespace

QString HiddenTemporaryName(const QString& fileName, const QString& tag)
{
    const QString suffix = tag.isEmpty() ? QStringLiteral(".part") : QStringLiteral(".%1.part").arg(tag);
    QString name = QLatin1Char('.') + fileName + suffix;
    // Counted in encoded bytes, not characters: 100 characters of three bytes each already take
    // 300.
    if (QFile::encodeName(name).size() <= kNameMax)
        return name;
    const QByteArray digest = QCryptographicHash::hash(fileName.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStringLiteral(".inkferry-%1").arg(QString::fromLatin1(digest.left(16))) + suffix;
}
