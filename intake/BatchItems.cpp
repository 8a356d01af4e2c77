// SPDX-License-Identifier: GPL-3.0-or-later
#include "intake/BatchItems.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include "intake/IntakeMessages.h"
#include "plainlist/CPlainList.h"
#include "plainlist/NameSort.h"

namespace {

bool Stopped(const std::atomic_bool* stop)
{
    return stop && stop->load();
}

} // namespace

// Sorts pointers to the paths, not the strings themselves: the list is filled, put in order by
// NameSort, then read back into a new QStringList.
QStringList SortedPaths(const QStringList& paths)
{
    // The list holds pointers into this storage, which is never resized once filled.
    std::vector<QString> names;
    // Room for every path, empty ones included, so push_back can't move the strings the list
    // already points at.
    names.reserve(std::size_t(paths.size()));
    CPlainList list;
    list.Initialize();
    for (const QString& path : paths) {
        if (path.isEmpty())
            continue;
        names.push_back(path);
        list.Add(&names.back());
    }
    NameSort(list);
    QStringList sorted;
    sorted.reserve(list.GetCount());
    for (int i = 0; i < list.GetCount(); ++i)
        sorted.append(*static_cast<const QString*>(list.GetAt(i)));
    return sorted;
}

// Sorts twice: first the dropped paths, then each folder's files among themselves, so a folder's
// files stay together in its place. Dropping b.png and a folder a holding z.png and c.txt gives
// a/c.txt, a/z.png, b.png.
std::vector<BatchItem> BatchItemsOf(const QStringList& paths, const std::atomic_bool* stop)
{
    const QStringList sorted = SortedPaths(paths);
    std::vector<BatchItem> items;
    items.reserve(size_t(sorted.size()));
    for (const QString& path : sorted) {
        if (Stopped(stop))
            break;
        const QFileInfo info(path);
        // A path that doesn't exist is no folder either, so it goes on as an ordinary item and
        // isn't refused here.
        if (!info.isDir()) {
            items.push_back({path, IntakeRefusal::None, {}});
            continue;
        }
        // Asked before listing, since a folder that can't be listed would look empty and get the
        // wrong message.
        if (!info.isReadable() || !info.isExecutable()) {
            items.push_back({path, IntakeRefusal::CannotRead, FolderUnreadableMessage(path)});
            continue;
        }
        const QDir folder(path);
        QStringList files;
        QDirIterator entries(path, QDir::Files | QDir::NoDotAndDotDot);
        while (entries.hasNext() && !Stopped(stop)) {
            entries.next();
            files.append(folder.filePath(entries.fileName()));
        }
        // A folder cut short by a stop adds nothing, neither part of its files nor a refusal for
        // being empty.
        if (Stopped(stop))
            break;
        if (files.isEmpty()) {
            items.push_back({path, IntakeRefusal::Folder, FolderEmptyMessage(path)});
            continue;
        }
        for (const QString& file : SortedPaths(files))
            items.push_back({file, IntakeRefusal::None, {}});
    }
    return items;
}

QStringList BatchItemPaths(const QStringList& paths)
{
    QStringList items;
    for (const BatchItem& item : BatchItemsOf(paths)) {
        if (item.refusal == IntakeRefusal::None)
            items.append(item.path);
    }
    return items;
}
