#include "device/PageCopier.h"

#include <QDir>
#include <algorithm>

#include "fileio/TemporaryName.h"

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
    // One name per page, not a unique one: a send that was cut off leaves it, and the next one
    // recognises and removes it.
    return HiddenTemporaryName(pageName);
}
