// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/PageRanges.h"

#include <QStringList>
#include <algorithm>

namespace {

// A page number: decimal digits only, at least 1; nullopt otherwise (no sign, no spaces).
std::optional<int> PageNumber(QStringView text)
{
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value < 1)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<PageRanges> PageRanges::Parse(const QString& text, QString* error)
{
    const auto fail = [&](const QString& why) -> std::optional<PageRanges> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    PageRanges result;
    result.m_text = text;
    if (text.isEmpty())
        return fail(QStringLiteral("no pages are named"));
    for (const QString& item : text.split(u',')) {
        const qsizetype dash = item.indexOf(u'-');
        const QStringView firstText = dash < 0 ? QStringView(item) : QStringView(item).left(dash);
        const QStringView lastText = dash < 0 ? QStringView(item) : QStringView(item).mid(dash + 1);
        const std::optional<int> first = PageNumber(firstText);
        const std::optional<int> last = PageNumber(lastText);
        if (!first || !last)
            return fail(
                QStringLiteral("\"%1\" is not a page number or a range such as 3-10 (pages count from 1)")
                    .arg(item));
        if (*last < *first)
            return fail(QStringLiteral("the range \"%1\" ends before it begins").arg(item));
        result.m_ranges.append({*first, *last});
    }
    return result;
}

int PageRanges::HighestPage() const
{
    int highest = 0;
    for (const Range& range : m_ranges)
        highest = std::max(highest, range.last);
    return highest;
}

QList<int> PageRanges::Select(int pageCount) const
{
    QList<int> pages;
    if (IsAll()) {
        pages.reserve(pageCount);
        for (int i = 0; i < pageCount; ++i)
            pages.append(i);
        return pages;
    }
    QList<bool> taken(pageCount, false);
    for (const Range& range : m_ranges) {
        for (int page = range.first; page <= std::min(range.last, pageCount); ++page)
            taken[page - 1] = true;
    }
    for (int i = 0; i < pageCount; ++i) {
        if (taken[i])
            pages.append(i);
    }
    return pages;
}
