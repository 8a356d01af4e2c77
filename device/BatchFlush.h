// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether one syncfs() of a folder's file system makes a whole batch of pages durable.
//
// True only where that is sound: the kernel reports syncfs() write-back errors (Linux 5.8 and
// later; older kernels return 0 regardless), and the folder lies on a local file system whose
// syncfs() writes back all its data. On network and FUSE file systems (MTP bridges, sshfs)
// syncfs may do nothing, so the copier flushes each page on its own there.
bool BatchFlushIsSound(int folder);
