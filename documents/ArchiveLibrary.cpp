// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/ArchiveLibrary.h"

namespace {

bool ResolveAll(ArchiveLibrary& table, void* library)
{
    bool all = true;
    INKFERRY_ARCHIVE_FUNCTIONS(INKFERRY_LAZY_RESOLVE)
    return all;
}

} // namespace

const ArchiveLibrary* Archive()
{
    // The name the library is installed under, of the version whose header we build with.
    static_assert(ARCHIVE_VERSION_NUMBER >= 3000000 && ARCHIVE_VERSION_NUMBER < 4000000);
    return LoadedOnce<ArchiveLibrary, ResolveAll>("libarchive.so.13");
}
