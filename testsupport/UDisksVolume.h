// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Test support for the eject tests: the system's own UDisks2 daemon on a private system bus, and a
// file-system image on a loop device that the daemon has mounted, as a desktop mounts a stick
// that is plugged in. Nothing stands in for UDisks2: udisksd learns of the loop device from udev
// and mounts it itself.
//
// Where the machine does not allow it, Ready() is false and WhyNot() says what is missing (root,
// udisksd, losetup, the mkfs tool, the file system in the kernel, a udev daemon). What it set up is
// taken down by the destructor, whatever the test did, in reverse order: the mount, udisksd, the
// udev daemon it started, the loop device, the private bus. Every step has a time limit. Since
// udev's and UDisks2's state belong to the machine, one such volume exists on it at a time: a
// second waits for the first (a lock under /run/lock), for three minutes at most.

#include <QString>
#include <memory>

enum class VolumeFileSystem {
    Fat,  // the device's own
    Ext4, // where the kernel has no FAT, the same path through UDisks2 all the same
};

class UDisksVolume {
public:
    explicit UDisksVolume(VolumeFileSystem fileSystem);
    ~UDisksVolume();
    UDisksVolume(const UDisksVolume&) = delete;
    UDisksVolume& operator=(const UDisksVolume&) = delete;

    bool Ready() const;
    // Why it is not ready: what this machine lacks.
    const QString& WhyNot() const;
    // The private system bus, for DBUS_SYSTEM_BUS_ADDRESS of the program that ejects.
    QString BusAddress() const;
    // Where UDisks2 mounted the volume, ending in "/".
    QString Root() const;
    // The loop device is mounted now, anywhere (read from the mount table).
    bool IsMounted() const;

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};
