// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// DeviceLocator: finds the WG-N10 among the mounted volumes.
//
// The device is a volume whose root holds IMPORT, EXPORT and BACKUP; nothing else identifies it
// (no label, no file system type). Existence is all that is tested: a file of one of those names
// counts as well as a folder. Roots are tried in the order given and the first match wins.
//
// The core only reports the outcome; the caller tells the user when the result is NotFound, and
// says nothing at all for NoRoots.

#include <QString>
#include <QStringList>

enum class LocateResult {
    Found,    // *outPath holds root + folderName
    NotFound, // there were roots, none of them is the device
    NoRoots,  // the system reported no volumes at all
};

// The roots of the mounted, ready volumes, each ending in "/", in ascending path order.
QStringList MountedVolumeRoots();

// True when root (ending in "/") holds IMPORT, EXPORT and BACKUP. The tests run in that order
// and stop at the first name that does not exist.
bool IsDeviceRoot(const QString& root);

// Empties *outPath, then tries the roots in order. On Found, *outPath is the device's root
// followed directly by folderName ("/media/u/WG/" + "IMPORT" = "/media/u/WG/IMPORT"); an empty
// folderName gives the root itself. outPath may be null.
LocateResult LocateDevice(const QStringList& roots, const QString& folderName, QString* outPath);
