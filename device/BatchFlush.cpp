// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/BatchFlush.h"

#include <cstdio>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <sys/utsname.h>

namespace {

bool KernelReportsSyncfsErrors()
{
    utsname names{};
    if (::uname(&names) != 0)
        return false;
    int major = 0;
    int minor = 0;
    if (std::sscanf(names.release, "%d.%d", &major, &minor) != 2)
        return false;
    return major > 5 || (major == 5 && minor >= 8);
}

} // namespace

bool BatchFlushIsSound(int folder)
{
    static const bool kernelReports = KernelReportsSyncfsErrors();
    if (!kernelReports)
        return false;
    struct statfs info {};
    if (::fstatfs(folder, &info) != 0)
        return false;
    switch (static_cast<unsigned long>(info.f_type)) {
    case EXT4_SUPER_MAGIC: // also ext2 and ext3
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case MSDOS_SUPER_MAGIC: // vfat and msdos: what the device formats itself with
    case EXFAT_SUPER_MAGIC:
    case 0x7366746eUL: // ntfs3
    case TMPFS_MAGIC:  // memory only: nothing to flush, syncfs is exact
    case RAMFS_MAGIC:
        return true;
    default:
        return false;
    }
}
