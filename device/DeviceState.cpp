// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/DeviceState.h"

#include "device/DeviceLocator.h"
#include "device/SendablePages.h"

#include <QFile>

#include <sys/statvfs.h>

// Goes through all the roots to count the devices and settle on one, then asks that volume for its
// space and counts the sendable pages in its IMPORT.
DeviceState ReadDeviceState(const QStringList& roots, const QString& root)
{
    DeviceState state;
    for (const QString& candidate : roots) {
        if (candidate.isEmpty() || !IsDeviceRoot(candidate))
            continue;
        ++state.devices;
        // The first device is taken provisionally, and a later one replaces it only if it equals
        // root.
        if (!state.connected || candidate == root) {
            state.connected = true;
            state.root = candidate;
        }
    }
    if (!state.connected)
        return state;
    struct statvfs volume {};
    if (::statvfs(QFile::encodeName(state.root).constData(), &volume) == 0) {
        // Block counts are in f_frsize units; f_bsize stands in when that is 0.
        const qint64 unit = volume.f_frsize != 0 ? qint64(volume.f_frsize) : qint64(volume.f_bsize);
        state.available = qint64(volume.f_bavail) * unit;
        state.capacity = qint64(volume.f_blocks) * unit;
    }
    state.importPages = int(ListSendablePages(state.root + QStringLiteral("IMPORT")).size());
    return state;
}
