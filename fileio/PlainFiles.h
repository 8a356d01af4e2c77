// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A user's picture read and a page file replaced by the system's calls alone, needing no Qt
// library: for the companion's convert, which starts without loading Qt.
//
// Each does, when all goes well, what its counterpart does: ReadRegularFile as OpenSourceFile
// and a read of the whole file (SourceFile.h), ReplaceFileQuietly as ReplaceFileWhole
// (WholeFileReplacement.h: an unnamed file beside the path, the old file's permissions, flushed
// to the disk, then linked over it). On anything else (a failure, a link at the path, a system
// without unnamed files) it gives up without a trace and returns false, and the caller hands the
// work to the counterpart, which words the failure.

#include <cstddef>
#include <vector>

// The whole of the regular file at path (a link is followed); false when it is not one, cannot
// be read, or is empty.
bool ReadRegularFile(const char* path, std::vector<unsigned char>& contents);

// Replaces the file at path (or makes it) with the size bytes at data, whole or not at all.
bool ReplaceFileQuietly(const char* path, const char* data, std::size_t size);
