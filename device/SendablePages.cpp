// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/SendablePages.h"

#include <QDir>
#include <algorithm>

// Takes the matching files in whatever order the folder gives them and sorts them afterwards.
QStringList ListSendablePages(const QString& workFolder)
{
    QDir folder(workFolder);
    folder.setNameFilters({QStringLiteral("*.bmp")}); // QDir matches name filters in any case
    folder.setFilter(QDir::Files | QDir::Hidden);
    folder.setSorting(QDir::NoSort);
    QStringList names = folder.entryList();
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        // Names equal but for case need a tie-break: "A.bmp" goes before "a.bmp", whatever order
        // the folder gave.
        return folded != 0 ? folded < 0 : a < b;
    });
    return names;
}
