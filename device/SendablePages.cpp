#include "device/PageCopier.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <algorithm>

namespace {

constexpr qsizetype kNameMax = 255; // bytes of a name on the usual Linux file systems

} // namespace

QStringList ListSendablePages(const QString& workFolder)
{
    QDir folder(workFolder);
    folder.setNameFilters({QStringLiteral("*.bmp")}); // QDir matches name filters in any case
    folder.setFilter(QDir::Files | QDir::Hidden);
    folder.setSorting(QDir::NoSort);
    QStringList names = folder.entryList();
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    return names;
}

QString PartialFileName(const QString& pageName)
{
    QString name = QStringLiteral(".%1.part").arg(pageName);
    if (QFile::encodeName(name).size() <= kNameMax)
        return name;
    // A page name near the file system's limit: a short hidden name that still belongs to it.
    const QByteArray digest = QCryptographicHash::hash(pageName.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStringLiteral(".inkferry-%1.part").arg(QString::fromLatin1(digest.left(16)));
}
