// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// MountTableWatch: tells when a volume is mounted or unmounted, without looking at any disk.
//
// The kernel marks /proc/self/mountinfo with POLLPRI (and POLLERR) when the mount table changes;
// Fd() is for the caller's poll(2), or for a QSocketNotifier of type Exception. Changed() takes
// the mark (the table is read once, to its end, which re-arms it) and says whether it was there;
// it never blocks. A table that cannot be opened gives no descriptor (IsOpen() false): callers
// then only see the state as it was when they looked.

#include "fileio/UniqueFd.h"

class MountTableWatch {
public:
    MountTableWatch();

    bool IsOpen() const { return m_fd.IsOpen(); }
    int Fd() const { return m_fd.Get(); }
    // The events to poll Fd() for.
    static constexpr short kPollEvents = 0x002 | 0x008; // POLLPRI | POLLERR

    // True when the table changed since the last call (or since the watch began); re-arms.
    bool Changed();
    // Waits up to timeoutMs (-1: without end) for a change; true when one came. Re-arms.
    bool WaitForChange(int timeoutMs);

private:
    void Drain();

    UniqueFd m_fd;
};
