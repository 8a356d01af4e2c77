// SPDX-License-Identifier: GPL-3.0-or-later
#include "plainlist/NameSort.h"

#include <QString>

#include <algorithm>
#include <vector>

#include "plainlist/CPlainList.h"

namespace {

const QString& NameAt(CPlainList& list, std::int32_t index)
{
    return *static_cast<const QString*>(list.GetAt(index));
}

// Ordinal: the first differing UTF-16 unit decides as an unsigned number, then the shorter
// text first. Written out because it runs n(n-1)/2 times on a sorted list and more otherwise.
int CompareOrdinal(const QString& left, const QString& right)
{
    const char16_t* l = reinterpret_cast<const char16_t*>(left.constData());
    const char16_t* r = reinterpret_cast<const char16_t*>(right.constData());
    const qsizetype common = std::min(left.size(), right.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (l[i] != r[i])
            return l[i] < r[i] ? -1 : 1;
    }
    return left.size() < right.size() ? -1 : (left.size() > right.size() ? 1 : 0);
}

// Up to this many items the sort is the pull-forward algorithm itself, moves and all.
constexpr std::int32_t kHandful = 16;

// Beyond a handful the same order by a stable merge sort: the values are read once from the front
// (the cursor makes each step cheap), sorted, and written back from the front where they differ.
void SortLongList(CPlainList& list, std::int32_t count)
{
    std::vector<void*> values;
    values.reserve(std::size_t(count));
    for (std::int32_t i = 0; i < count; ++i)
        values.push_back(list.GetAt(i));
    std::vector<void*> sorted = values;
    std::stable_sort(sorted.begin(), sorted.end(), [](const void* left, const void* right) {
        return CompareOrdinal(*static_cast<const QString*>(left), *static_cast<const QString*>(right)) < 0;
    });
    for (std::int32_t i = 0; i < count; ++i) {
        if (sorted[std::size_t(i)] == values[std::size_t(i)])
            continue;
        // SetAt does not move the cursor; GetAt brings it here first, so no write walks the list.
        list.GetAt(i);
        list.SetAt(i, sorted[std::size_t(i)]);
    }
}

} // namespace

void NameSort(CPlainList& list)
{
    // The sort only moves items, so the count stays what it was.
    const std::int32_t count = list.GetCount();
    if (count < 2)
        return;
    if (count > kHandful) {
        SortLongList(list, count);
        return;
    }
    std::int32_t settling = 0; // the position being settled
    std::int32_t restart = 0;  // the last position whose scan found nothing smaller
    do {
        const QString& s = NameAt(list, settling);
        std::int32_t k = settling + 1;
        const QString* smaller = nullptr;
        for (; k <= count - 1; ++k) {
            const QString& t = NameAt(list, k);
            if (CompareOrdinal(s, t) > 0) {
                smaller = &t;
                break;
            }
        }
        if (!smaller) {
            restart = settling;
            ++settling;
        } else {
            list.RemoveAt(k);
            list.InsertAt(settling, const_cast<QString*>(smaller));
            settling = restart;
        }
    } while (settling <= count - 2);
}
