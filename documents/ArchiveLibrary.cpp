// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/ArchiveLibrary.h"

#include "documents/LazyLibrary.h"

namespace {

// The name the library is installed under, of the version whose header we build with.
static_assert(ARCHIVE_VERSION_NUMBER >= 3000000 && ARCHIVE_VERSION_NUMBER < 4000000);
constexpr const char* kSoname = "libarchive.so.13";

bool Resolve(ArchiveLibrary& library)
{
    bool all = true;
#define INKFERRY_ARCHIVE_RESOLVE(name)                                                                       \
    library.name = reinterpret_cast<decltype(&::name)>(LazySymbol(kSoname, #name));                          \
    all = all && library.name != nullptr;
    INKFERRY_ARCHIVE_FUNCTIONS(INKFERRY_ARCHIVE_RESOLVE)
#undef INKFERRY_ARCHIVE_RESOLVE
    return all;
}

} // namespace

const ArchiveLibrary* Archive()
{
    static const ArchiveLibrary* const loaded = [] {
        static ArchiveLibrary library;
        return Resolve(library) ? &library : nullptr;
    }();
    return loaded;
}
