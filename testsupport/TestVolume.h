// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Test support for the device tests: a small tmpfs mounted for the life of the object (the
// closest a test gets to a real device volume: its own file system, its own free space), and
// helpers for folders full of page files.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

#include "testsupport/TestFiles.h"

class TmpfsVolume {
public:
    // Mounts a tmpfs of sizeBytes on a fresh temporary folder. IsMounted() is false when the
    // system does not let this process mount (not root, no CAP_SYS_ADMIN, a container).
    explicit TmpfsVolume(qint64 sizeBytes);
    ~TmpfsVolume(); // unmounts, whatever the test did
    TmpfsVolume(const TmpfsVolume&) = delete;
    TmpfsVolume& operator=(const TmpfsVolume&) = delete;

    bool IsMounted() const { return m_mounted; }
    const QString& Error() const { return m_error; }
    // The mount point, ending in "/".
    QString Root() const;

private:
    QTemporaryDir m_mountPoint;
    bool m_mounted = false;
    QString m_error;
};

// Creates root + IMPORT, EXPORT and BACKUP as folders.
bool MakeDeviceFolders(const QString& root);

// Bytes that differ for every seed and every offset, so a swapped or shifted page shows.
QByteArray PageBytes(int seed, int size);
