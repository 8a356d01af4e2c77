// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/ContentCopy.h"

#include <cerrno>
#include <sys/sendfile.h>
#include <unistd.h>

#include "fileio/WriteAll.h"

namespace {

// Moves bytes between two descriptors in one loop that steps down through three ways and never
// goes back up. The in-kernel calls get null offsets, so they use and advance the descriptors' own
// positions, and a later way continues where the earlier one stopped. The running count matters
// only for judging whether a 0 answer is the real end.
constexpr size_t kChunk = size_t(1) << 30;
constexpr size_t kBufferSize = size_t(256) << 10;

} // namespace

ContentCopyError CopyContents(int in, int out, off_t expectedSize, std::vector<char>& buffer)
{
    enum class Way { CopyFileRange, Sendfile, ReadWrite };
    Way way = Way::CopyFileRange;
    off_t copied = 0;
    for (;;) {
        if (way != Way::ReadWrite) {
            const ssize_t n = way == Way::CopyFileRange
                                  ? RetryOnInterrupt([&] {
                                        return ::copy_file_range(in, nullptr, out, nullptr, kChunk, 0);
                                    })
                                  : RetryOnInterrupt([&] { return ::sendfile(out, in, nullptr, kChunk); });
            // A failed call transfers nothing, so the positions are still right for the next way.
            // Some file systems answer 0 instead of copying: let plain reads find the real end.
            if (n < 0 || (n == 0 && copied < expectedSize)) {
                // An error from copy_file_range leads to sendfile; an early 0 from it, or either
                // outcome from sendfile, leads to read/write.
                way = way == Way::CopyFileRange && n < 0 ? Way::Sendfile : Way::ReadWrite;
                continue;
            }
            // A 0 at or past expectedSize is the end; a source that has grown is still copied
            // until then.
            if (n == 0)
                return {};
            copied += n;
            continue;
        }
        if (buffer.empty())
            buffer.resize(kBufferSize);
        const ssize_t got = RetryOnInterrupt([&] { return ::read(in, buffer.data(), buffer.size()); });
        if (got < 0)
            return {errno, true};
        if (got == 0)
            return {};
        if (const int error = WriteAll(out, buffer.data(), size_t(got)); error != 0)
            return {error, false};
        copied += got;
    }
}
