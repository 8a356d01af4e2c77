// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/LazyLibrary.h"

#include <dlfcn.h>

void* OpenLazily(const char* soname)
{
    // RTLD_NOW makes a library with unresolved functions fail here and not in a later call;
    // RTLD_LOCAL keeps its names from serving other libraries.
    return ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
}

void* LazySymbol(void* library, const char* symbol)
{
    return ::dlsym(library, symbol);
}
