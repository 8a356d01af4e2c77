// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/LazyLibrary.h"

#include <dlfcn.h>

void* LazySymbol(const char* soname, const char* symbol)
{
    // dlopen counts its own references: a second open of a loaded library only finds it.
    void* library = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    return library ? ::dlsym(library, symbol) : nullptr;
}
