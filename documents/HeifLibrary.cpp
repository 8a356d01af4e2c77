// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/HeifLibrary.h"

namespace {

bool ResolveAll(HeifLibrary& table, void* library)
{
    bool all = true;
    INKFERRY_HEIF_FUNCTIONS(INKFERRY_LAZY_RESOLVE)
    return all;
}

} // namespace

const HeifLibrary* Heif()
{
    // The name the library is installed under, of the version whose header we build with.
    static_assert(LIBHEIF_NUMERIC_VERSION >= 0x01000000 && LIBHEIF_NUMERIC_VERSION < 0x02000000);
    return LoadedOnce<HeifLibrary, ResolveAll>("libheif.so.1");
}
