// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A shared library opened the first time it is needed, for the libraries that most runs never
// use but that would otherwise be loaded, with everything they load in turn, by every start of
// the program (libheif brings four video codecs).
//
// The library stays loaded until the process ends: a codec may keep threads and static state
// past any one use, and unloading it under them would crash.

// The address of symbol in the library named soname, opened on first use; null when the
// library or the symbol is not there.
void* LazySymbol(const char* soname, const char* symbol);

// For a table of a library's functions, one pointer a function named by an X-macro list:
// INKFERRY_LAZY_MEMBER declares a pointer, INKFERRY_LAZY_RESOLVE finds it in the library named
// soname, clearing all when it is not there (both names in scope where it is used).
// NOLINTNEXTLINE(bugprone-macro-parentheses): name is the member's own name, not an expression
#define INKFERRY_LAZY_MEMBER(name) decltype(&::name) name = nullptr;
#define INKFERRY_LAZY_RESOLVE(name) all = ResolveLazily(table.name, soname, #name) && all;

template <typename Function> bool ResolveLazily(Function& function, const char* soname, const char* name)
{
    // dlsym gives an object pointer; POSIX has it hold a function's address.
    function = reinterpret_cast<Function>(LazySymbol(soname, name));
    return function != nullptr;
}

// The table that resolveAll fills (true when it found every function), made on the first call;
// null when a function was not found.
template <typename Table, bool (*resolveAll)(Table&)> const Table* LoadedOnce()
{
    static const Table* const loaded = [] {
        static Table table;
        return resolveAll(table) ? &table : nullptr;
    }();
    return loaded;
}
