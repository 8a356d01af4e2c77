// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing a whole buffer to a descriptor, and the EINTR retry every raw call needs.

#include <QByteArray>
#include <cerrno>
#include <cstddef>

// Calls call() again while it fails with EINTR; returns its last result.
template <typename Call> auto RetryOnInterrupt(Call call)
{
    for (;;) {
        auto result = call();
        if (result >= 0 || errno != EINTR)
            return result;
    }
}

// Writes size bytes at data to fd, however many write() calls it takes. Returns 0 when all were
// written, else the errno of the failure (ENOSPC when the file system took no bytes and gave no
// reason).
int WriteAll(int fd, const char* data, std::size_t size);

inline int WriteAll(int fd, const QByteArray& bytes)
{
    return WriteAll(fd, bytes.constData(), std::size_t(bytes.size()));
}
