// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Copying one open file's contents into another, as fast as the two file systems allow.

#include <sys/types.h>
#include <vector>

struct ContentCopyError {
    int error = 0;        // errno of the failure, 0 when the copy succeeded
    bool reading = false; // the source failed, not the destination
};

// Copies in to out from their current positions to the end of in. In-kernel copies first
// (copy_file_range, then sendfile); any refusal or error there falls back to read/write for the
// rest, which also tells a failing source from a failing destination. buffer is the read/write
// buffer, grown on first use and kept for the next page.
ContentCopyError CopyContents(int in, int out, off_t expectedSize, std::vector<char>& buffer);
