// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A shared library opened the first time it is needed, for the libraries that most runs never
// use but that would otherwise be loaded, with everything they load in turn, by every start of
// the program (libheif brings four video codecs).
//
// The library stays loaded until the process ends: a codec may keep threads and static state
// past any one use, and unloading it under them would crash.

// The library named soname, opened (or found open already); null when it is not there.
void* OpenLazily(const char* soname);
// The address of symbol in library (from OpenLazily); null when it is not there.
void* LazySymbol(void* library, const char* symbol);

// For a table of a library's functions, one pointer a function named by an X-macro list:
// INKFERRY_LAZY_MEMBER declares a pointer, INKFERRY_LAZY_RESOLVE finds it in library, clearing
// all when it is not there (table, library and all in scope where it is used).
// NOLINTNEXTLINE(bugprone-macro-parentheses): name is the member's own name, not an expression
#define INKFERRY_LAZY_MEMBER(name) decltype(&::name) name = nullptr;
#define INKFERRY_LAZY_RESOLVE(name) all = ResolveLazily(table.name, library, #name) && all;

template <typename Function> bool ResolveLazily(Function& function, void* library, const char* name)
{
    // dlsym gives an object pointer; POSIX has it hold a function's address.
    function = reinterpret_cast<Function>(LazySymbol(library, name));
    return function != nullptr;
}

// The table of the library named soname, which resolveAll fills from the opened library (true
// when it found every function), made on the first call; null when the library or a function
// was not found.
template <typename Table, bool (*resolveAll)(Table&, void*)> const Table* LoadedOnce(const char* soname)
{
    static const Table* const loaded = [soname] {
        static Table table;
        void* const library = OpenLazily(soname);
        return library && resolveAll(table, library) ? &table : nullptr;
    }();
    return loaded;
}
