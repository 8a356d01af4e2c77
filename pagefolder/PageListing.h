// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page list's derivation from the work folder, shared by the window's rebuild and the
// companion: every "*.bmp" (any case) that is a file with a dot in its name, in NameSort order,
// and PageCounter = the highest leading number of those names, read as _wtoi reads the part
// before the last dot. Taking the highest (not the last name's) number means a stray name such
// as "zz.bmp" never sends the counter back onto existing pages.
//
// One listing of the folder and no further file-system call per name. A missing or unreadable
// folder, or an empty path (which would mean the current directory), gives no names and
// PageCounter 0.

#include <QStringList>
#include <QStringView>
#include <cstdint>

struct PageListing {
    QStringList names;            // file names without folder, in page-list order
    std::int32_t pageCounter = 0; // 0 when there are none
};

PageListing ListPages(const QString& workFolder);

// The number at the start of text as _wtoi reads it: leading white space, an optional sign,
// then decimal digits; 0 when there are no digits. Saturates at the int32 limits instead of
// overflowing.
std::int32_t LeadingNumber(QStringView text);
