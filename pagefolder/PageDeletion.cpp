// SPDX-License-Identifier: GPL-3.0-or-later
#include "pagefolder/PageDeletion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "pagefolder/PageListing.h"

namespace {

// Lists the files directly in a folder, split into pages and others, and deletes files there by
// name. ListFolderFiles takes the pages from ListPages and counts every remaining file as other.
// DeleteFiles joins each name to the folder path, so IsPlainName must first turn away names that
// would lead elsewhere.
bool IsPlainName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/'));
}

} // namespace

std::optional<FolderFiles> ListFolderFiles(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return std::nullopt;
    const QDir dir(folder);
    // An unreadable folder would otherwise look like an empty one.
    if (!dir.isReadable())
        return std::nullopt;
    FolderFiles files;
    files.pages = ListPages(folder).names;
    const QSet<QString> pages(files.pages.cbegin(), files.pages.cend());
    // System: dangling links, sockets and pipes are files of the folder too.
    const QStringList entries =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : entries) {
        if (!pages.contains(name))
            files.others << name;
    }
    return files;
}

int DeleteFiles(const QString& folder, const QStringList& names)
{
    if (folder.isEmpty())
        return 0;
    int deleted = 0;
    for (const QString& name : names) {
        if (!IsPlainName(name))
            continue;
        const QString path = folder + QLatin1Char('/') + name;
        // A sub-folder stays even when asked for by name.
        const QFileInfo entry(path);
        // isDir() follows links, so a link to a folder needs the second test to be removed as a
        // link.
        if (entry.isDir() && !entry.isSymLink())
            continue;
        if (QFile::remove(path))
            ++deleted;
    }
    return deleted;
}
