// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The intake's temporaries in the work folder, and the removal of those that runs of ours left
// behind when they ended early (a crash, kill -9, a power cut).
//
// Hand-over files: prefix + "." + 16 hex digits + suffix (fileio/TemporaryFile.h), one pasted text
// "~txt.<hex>.txt" or bitmap "~bmp.<hex>.png" each (and "~txt.<hex>.png", a text page of earlier
// versions). Page writes: the hidden file a page is written to before it takes its number,
// ".page.bmp.<8 hex>.part" or ".<number>.bmp.<8 hex>.part". Every one of them holds its lock
// while it lives.

#include <QString>

#include "pagefolder/WorkFolder.h"

inline constexpr const char16_t* kPastedTextPrefix = u"~txt";
inline constexpr const char16_t* kPastedTextSuffix = u".txt";
inline constexpr const char16_t* kPastedImagePrefix = u"~bmp";
inline constexpr const char16_t* kPastedImageSuffix = u".png";
// A text page of earlier versions, "~txt.<hex>.png".
inline constexpr const char16_t* kOlderTextPageSuffix = u".png";
// The fixed names earlier versions used.
inline constexpr const char* kOlderPastedTextFileName = "~txt.txt";
inline constexpr const char* kOlderPastedImageFileName = "~bmp.png";
inline constexpr const char* kOlderTextPageFileName = "~txt.png";

// Removes our temporaries that no live run holds (see RemoveStaleTemporaries), and the fixed
// hand-over names earlier versions used. Every intake does it before it takes anything in, and
// the window when it starts. Returns the number of files removed.
int RemoveIntakeLeftovers(const WorkFolder& folder);
