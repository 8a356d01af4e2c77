// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/MountTableWatch.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "fileio/WriteAll.h"

// Watches the kernel's mount table through one descriptor that stays open: poll shows a change,
// and a full read then takes it. The header spells the event bits as numbers, and this assertion
// ties them to the system's values.
static_assert(MountTableWatch::kPollEvents == (POLLPRI | POLLERR));

MountTableWatch::MountTableWatch() : m_fd(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC))
{
    // The mark is set against the last read: reading once now makes later changes show.
    if (m_fd.IsOpen())
        Drain();
}

// Rewinds first, since the previous read ended at the end of the table; the contents are
// discarded.
void MountTableWatch::Drain()
{
    ::lseek(m_fd.Get(), 0, SEEK_SET);
    char buffer[16384];
    while (RetryOnInterrupt([&] { return ::read(m_fd.Get(), buffer, sizeof buffer); }) > 0) {
    }
}

bool MountTableWatch::Changed()
{
    return WaitForChange(0);
}

bool MountTableWatch::WaitForChange(int timeoutMs)
{
    if (!m_fd.IsOpen())
        return false;
    pollfd entry{m_fd.Get(), kPollEvents, 0};
    if (RetryOnInterrupt([&] { return ::poll(&entry, 1, timeoutMs); }) <= 0)
        return false;
    if ((entry.revents & kPollEvents) == 0)
        return false;
    Drain();
    return true;
}
