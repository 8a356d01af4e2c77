// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// NameSort: puts a CPlainList whose values are `const QString*` into ascending order of those
// strings, in place, by moving items (a moved value gets a fresh serial). The order is ordinal
// and case-sensitive: UTF-16 code unit by code unit as unsigned 16-bit numbers, a prefix first;
// no locale, no case folding, no numeric awareness. The sort is stable.
//
// Up to 16 items the algorithm pulls the first strictly smaller item forward until none is left:
// n(n-1)/2 comparisons on a sorted list, n(n-1) and n-1 moves on a strictly descending one. Beyond
// that the very same order comes from a stable merge sort by the same comparison (n log n: a drop
// or a folder of 100,000 names sorts in well under a second), and the values are put in place
// with SetAt, so serials stay with their positions. It uses only GetCount, GetAt, RemoveAt,
// InsertAt and SetAt with indices in range, so it never throws; the strings are read, never
// copied, changed or freed.

class CPlainList;

void NameSort(CPlainList& list);
