// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/HeifLibrary.h"

#include "documents/LazyLibrary.h"

namespace {

// The name the library is installed under, of the version whose header we build with.
static_assert(LIBHEIF_NUMERIC_VERSION >= 0x01000000 && LIBHEIF_NUMERIC_VERSION < 0x02000000);
constexpr const char* kSoname = "libheif.so.1";

bool Resolve(HeifLibrary& library)
{
    bool all = true;
#define INKFERRY_HEIF_RESOLVE(name)                                                                          \
    library.name = reinterpret_cast<decltype(&::name)>(LazySymbol(kSoname, #name));                          \
    all = all && library.name != nullptr;
    INKFERRY_HEIF_FUNCTIONS(INKFERRY_HEIF_RESOLVE)
#undef INKFERRY_HEIF_RESOLVE
    return all;
}

} // namespace

const HeifLibrary* Heif()
{
    static const HeifLibrary* const loaded = [] {
        static HeifLibrary library;
        return Resolve(library) ? &library : nullptr;
    }();
    return loaded;
}
