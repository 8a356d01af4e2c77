// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/DeviceLocator.h"

#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>

// Turns the system's mounted volumes into a sorted list of distinct roots, and picks from a list
// of roots the first that looks like the device. Roots get their final slash here because the
// later steps append names directly: without it, "/media/u/WG" would be probed as
// "/media/u/WGIMPORT".
QStringList MountedVolumeRoots()
{
    QStringList roots;
    const QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    for (const QStorageInfo& volume : volumes) {
        if (!volume.isValid() || !volume.isReady())
            continue;
        QString root = volume.rootPath();
        if (root.isEmpty())
            continue;
        if (!root.endsWith(QLatin1Char('/')))
            root += QLatin1Char('/');
        roots << root;
    }
    // std::unique drops only neighbouring duplicates, so the sort has to come first.
    std::sort(roots.begin(), roots.end());
    // A path mounted over twice shows up twice; it is still one root.
    roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
    return roots;
}

bool IsDeviceRoot(const QString& root)
{
    // QFileInfo::exists is true for folders, files and other entries alike.
    return QFileInfo::exists(root + QStringLiteral("IMPORT")) &&
           QFileInfo::exists(root + QStringLiteral("EXPORT")) &&
           QFileInfo::exists(root + QStringLiteral("BACKUP"));
}

LocateResult LocateDevice(const QStringList& roots, const QString& folderName, QString* outPath)
{
    if (outPath)
        outPath->clear();
    if (roots.isEmpty())
        return LocateResult::NoRoots;
    for (const QString& root : roots) {
        // An empty root is skipped, as it would make the names relative to the current folder.
        if (root.isEmpty() || !IsDeviceRoot(root))
            continue;
        if (outPath)
            *outPath = root + folderName;
        return LocateResult::Found;
    }
    return LocateResult::NotFound;
}
