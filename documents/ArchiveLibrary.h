// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// libarchive's functions as this program uses them, loaded on the first archive (LazyLibrary.h).

#include <archive.h>
#include <archive_entry.h>

#include "documents/LazyLibrary.h"

// One list of libarchive function names drives both the table that holds them and the code that
// fills it, so the two cannot drift apart. The struct below expands it to declare its members, and
// ResolveAll in ArchiveLibrary.cpp expands it again over the loaded library. Archive() passes both
// to LoadedOnce and hands out the result as a const table, which callers must check for null
// before calling through it. A new function needs only a new X(...) entry here, but the
// libarchive.so.13 found at run time must export it too, not just the header. Keep the backslash
// on every entry but the last, and put no // comment between entries: it would swallow the rest of
// the list.
#define INKFERRY_ARCHIVE_FUNCTIONS(X)                                                                        \
    X(archive_entry_filetype)                                                                                \
    X(archive_entry_is_encrypted)                                                                            \
    X(archive_entry_pathname)                                                                                \
    X(archive_entry_pathname_utf8)                                                                           \
    X(archive_entry_size)                                                                                    \
    X(archive_entry_size_is_set)                                                                             \
    X(archive_error_string)                                                                                  \
    X(archive_read_data)                                                                                     \
    X(archive_read_data_skip)                                                                                \
    X(archive_read_free)                                                                                     \
    X(archive_read_has_encrypted_entries)                                                                    \
    X(archive_read_new)                                                                                      \
    X(archive_read_next_header)                                                                              \
    X(archive_read_open1)                                                                                    \
    X(archive_read_set_callback_data)                                                                        \
    X(archive_read_set_read_callback)                                                                        \
    X(archive_read_set_seek_callback)                                                                        \
    X(archive_read_set_skip_callback)                                                                        \
    X(archive_read_support_format_7zip)                                                                      \
    X(archive_read_support_format_rar)                                                                       \
    X(archive_read_support_format_rar5)                                                                      \
    X(archive_read_support_format_zip)                                                                       \
    X(archive_set_error)

// Filled by ResolveAll, so a table made any other way has nothing looked up in it; get one from
// Archive().
struct ArchiveLibrary {
    // X(archive_read_new) becomes INKFERRY_LAZY_MEMBER(archive_read_new) here and
    // INKFERRY_LAZY_RESOLVE(archive_read_new) in ResolveAll. The list puts nothing between
    // entries, so each macro has to bring its own semicolon.
    INKFERRY_ARCHIVE_FUNCTIONS(INKFERRY_LAZY_MEMBER)
};

// The functions, every one found; null when libarchive cannot be loaded.
const ArchiveLibrary* Archive();
