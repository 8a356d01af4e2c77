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
