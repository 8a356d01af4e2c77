#pragma once
// The page list's derivation from the work folder, shared by the window's rebuild and the
// companion: every "*.bmp" (any case) that is a file with a dot in its name, ordered by NameSort,
// and PageCounter = the highest leading number of those names (read as _wtoi reads it).

#include <QStringList>
#include <cstdint>

struct PageListing {
    QStringList names;             // file names without folder, in page-list order
    std::int32_t pageCounter = 0;  // 0 when there are none
};

PageListing ListPages(const QString& workFolder);

// Leading decimal digits of text as a number, 0 when none; saturates instead of overflowing.
std::int32_t LeadingNumber(QStringView text);
