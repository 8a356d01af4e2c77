// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// DeviceEject: unmounts the device and powers it off, as the desktop's file manager does, through
// UDisks2 on the system bus: no root needed, and the user's session rules (polkit) apply.
//
// The volume mounted at the device's root is found among UDisks2's block devices by its mount
// point; its file system is unmounted (which writes everything out first), then its drive is
// powered off where the drive can be. Results, not exceptions: the outcome says what happened,
// and when the volume is busy, which processes of the user hold files on it.

#include <QString>
#include <QStringList>

enum class EjectResult {
    Ejected,      // unmounted, and powered off where the drive allows it
    Unmounted,    // unmounted; the drive could not be powered off (safe to pull all the same)
    Busy,         // a program holds a file on the device: nothing was done
    NotMounted,   // no volume is mounted at that root (already ejected, or pulled)
    NotManaged,   // UDisks2 does not manage the volume mounted there (a loop or tmpfs mount of root's)
    NoUDisks,     // the system bus or UDisks2 is not there
    NotPermitted, // the session's rules refused it
    Failed,       // UDisks2 refused for another reason (message says which)
};

struct EjectOutcome {
    EjectResult result = EjectResult::Failed;
    QString message;     // UDisks2's own words, when it gave any
    QStringList holders; // "name (pid)" of the processes with files open on the device, for Busy
    bool Done() const { return result == EjectResult::Ejected || result == EjectResult::Unmounted; }
};

// root: the device's mount point, with or without the final "/".
EjectOutcome EjectDevice(const QString& root);

// "name (pid)" of the processes this user may look at that have a file or their working folder
// under root.
QStringList ProcessesHolding(const QString& root);
