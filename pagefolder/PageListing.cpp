// SPDX-License-Identifier: GPL-3.0-or-later
#include "pagefolder/PageListing.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "plainlist/CPlainList.h"
#include "plainlist/NameSort.h"

namespace {

bool IsSpace(char16_t unit)
{
    return unit == u' ' || (unit >= u'\t' && unit <= u'\r');
}

} // namespace

std::int32_t LeadingNumber(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && IsSpace(text[i].unicode()))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Accumulate as a negative number so that the int32 minimum fits too.
    constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 - (text[i].unicode() - u'0');
        if (value < low) {
            value = low;
            break; // saturated; further digits change nothing
        }
    }
    if (negative)
        return std::int32_t(value);
    return std::int32_t(std::min<std::int64_t>(-value, std::numeric_limits<std::int32_t>::max()));
}

PageListing ListPages(const QString& workFolder)
{
    PageListing listing;
    if (workFolder.isEmpty())
        return listing;
    // Files only (links to files included, links to folders and dangling links not), hidden
    // ones too as the original platform lists them; the name filter ignores case. The type
    // comes with the directory entry, so no name costs a stat of its own.
    QDirIterator entries(workFolder, {QStringLiteral("*.bmp")},
                         QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    std::vector<std::unique_ptr<QString>> names;
    while (entries.hasNext()) {
        entries.next();
        QString name = entries.fileName();
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot < 0)
            continue;
        listing.pageCounter = std::max(listing.pageCounter, LeadingNumber(QStringView(name).left(dot)));
        names.push_back(std::make_unique<QString>(std::move(name)));
    }
    // Listing order first (letters without regard to case); page names come out ordered then,
    // which is the cheapest input for the sort below.
    std::stable_sort(names.begin(), names.end(), [](const auto& left, const auto& right) {
        return left->compare(*right, Qt::CaseInsensitive) < 0;
    });

    CPlainList list;
    list.Initialize();
    for (const auto& name : names)
        list.Add(name.get());
    NameSort(list);
    listing.names.reserve(list.GetCount());
    for (std::int32_t i = 0; i < list.GetCount(); ++i)
        listing.names.append(*static_cast<const QString*>(list.GetAt(i)));
    return listing;
}
