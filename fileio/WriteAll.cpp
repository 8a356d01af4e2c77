// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/WriteAll.h"

#include <unistd.h>

// Repeats write() and advances past each partial result: if 4 of 10 bytes are taken, the next call
// gets 6 from offset 4.
int WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = RetryOnInterrupt([&] { return ::write(fd, data, size); });
        if (written < 0)
            return errno;
        if (written == 0)
            return ENOSPC;
        data += written;
        size -= std::size_t(written);
    }
    return 0;
}
