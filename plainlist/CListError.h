// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CListError: the one exception of the plain list, thrown by value when an index is out of range
// or names no item. Message holds a NUL-terminated text in code page 932 (Shift_JIS): at most
// 255 bytes of the text given, the rest of the 256 bytes zero.

// "Indexが値の範囲を越えています。" (the index exceeds the range of values), code page 932.
inline constexpr char kListErrorIndexOutOfRange[] =
    "Index\x82\xAA\x92\x6C\x82\xCC\x94\xCD\x88\xCD\x82\xF0\x89\x7A\x82\xA6\x82\xC4\x82\xA2\x82\xDC\x82\xB7"
    "\x81\x42";
// "指定アイテムは存在しません。" (the specified item does not exist), code page 932.
inline constexpr char kListErrorNoSuchItem[] =
    "\x8E\x77\x92\xE8\x83\x41\x83\x43\x83\x65\x83\x80\x82\xCD\x91\xB6\x8D\xDD\x82\xB5\x82\xDC\x82\xB9"
    "\x82\xF1\x81\x42";

class CListError {
public:
    explicit CListError(const char* text);
    ~CListError() {}

    char Message[256];
};
