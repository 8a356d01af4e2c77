// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/UniqueFd.h"

#include <cerrno>
#include <unistd.h>

// Closes the owned descriptor at most once: both ways set m_fd to -1 before close() runs.
int UniqueFd::Close()
{
    if (m_fd < 0)
        return 0;
    const int result = ::close(std::exchange(m_fd, -1));
    return result == 0 ? 0 : errno;
}

void UniqueFd::Reset()
{
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
}
