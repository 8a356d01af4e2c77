// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// DeviceState: what the window shows of the device at all times.
//
// Read from the roots the locator is given: the device is the first root that holds the three
// folders, as LocateDevice finds it. Nothing is written and no page is opened: the free space is
// the volume's answer, the pages in IMPORT are the names a send would take there.

#include <QString>
#include <QStringList>
#include <QtGlobal>

struct DeviceState {
    bool connected = false;
    QString root;          // the device's mount point, ending in "/"
    qint64 available = -1; // bytes free for this process, -1 when the volume does not say
    qint64 capacity = -1;  // the volume's size in bytes, -1 when it does not say
    int importPages = 0;   // *.bmp files in IMPORT
    int devices = 0;       // how many of the roots hold the three folders

    bool operator==(const DeviceState&) const = default;
};

// root: the device to describe when it is among the roots (a choice the user made); otherwise
// the first root that is the device.
DeviceState ReadDeviceState(const QStringList& roots, const QString& root = QString());
