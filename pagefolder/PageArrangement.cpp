// SPDX-License-Identifier: GPL-3.0-or-later
#include "pagefolder/PageArrangement.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>
#include <vector>

#include "pagefolder/PageListing.h"

namespace {

// Turns a wanted order into single page moves, and works out such orders for moving or dropping a
// selection. ArrangePages first has the order checked here, then finds the pages that can stay,
// and moves the others one at a time with MovePage while a list in memory follows each move. The
// functions after it touch no files: they compute an order from a count and a selection, and
// PlacesAfter tells where the selected pages stand in it.
bool IsOrderOf(const QList<int>& order, qsizetype count)
{
    if (order.size() != count)
        return false;
    std::vector<bool> seen(static_cast<std::size_t>(count), false);
    // With the size right, no place out of range and none twice, each place must occur once: for a
    // count of 3, {2, 0, 1} passes and {0, 2, 2} fails at the second 2.
    for (const int place : order) {
        if (place < 0 || place >= count || seen[std::size_t(place)])
            return false;
        seen[std::size_t(place)] = true;
    }
    return true;
}

// Marks the places of the longest run of pages that already stand in order among themselves:
// those need not move. target[p] is where the page at place p is to stand.
std::vector<bool> StayingPlaces(const std::vector<int>& target)
{
    const std::size_t count = target.size();
    // Patience sorting: tails[k] is the place ending the best run of length k + 1 found so far.
    std::vector<std::size_t> tails;
    // The place before this one in its run; -1 where a run starts, which ends the walk back below.
    std::vector<std::ptrdiff_t> before(count, -1);
    for (std::size_t place = 0; place < count; ++place) {
        // The targets of tails rise from front to back, as the binary search needs. With targets
        // {2, 0, 1}, place 1 replaces place 0 as the end of length 1, then place 2 extends it:
        // places 1 and 2 stay, place 0 has to move.
        const auto at = std::lower_bound(tails.begin(), tails.end(), target[place],
                                         [&](std::size_t tail, int value) { return target[tail] < value; });
        if (at != tails.begin())
            before[place] = std::ptrdiff_t(*(at - 1));
        if (at == tails.end())
            tails.push_back(place);
        else
            *at = place;
    }
    std::vector<bool> staying(count, false);
    for (std::ptrdiff_t place = tails.empty() ? -1 : std::ptrdiff_t(tails.back()); place >= 0;
         place = before[std::size_t(place)])
        staying[std::size_t(place)] = true;
    return staying;
}

QString ChangedMeanwhile(const QString& workFolder)
{
    return QCoreApplication::translate("PageFolder",
                                       "The pages of %1 were changed by another program; nothing more was "
                                       "moved.")
        .arg(workFolder);
}

} // namespace

ArrangeOutcome ArrangePages(const QString& workFolder, const QStringList& names, const QList<int>& order,
                            const ReorderCrashSeam& seam)
{
    if (!IsOrderOf(order, names.size())) {
        return {ReorderResult::NoSuchPlace, 0,
                QCoreApplication::translate("PageFolder", "The new order does not name every page once.")};
    }
    const qsizetype count = names.size();
    std::vector<int> target(static_cast<std::size_t>(count));
    // Inverts the order: {1, 2, 0} gives the targets {2, 0, 1}.
    for (qsizetype i = 0; i < count; ++i)
        target[std::size_t(order[i])] = int(i);
    std::vector<bool> settled = StayingPlaces(target);

    // The pages in their current order, by their place at the start.
    std::vector<int> current(static_cast<std::size_t>(count));
    for (qsizetype i = 0; i < count; ++i)
        current[std::size_t(i)] = int(i);

    ArrangeOutcome outcome{ReorderResult::Unchanged, 0, {}};
    // In the order of their new places, so each lands after the settled page before it.
    for (qsizetype i = 0; i < count; ++i) {
        const int page = order[i];
        if (settled[std::size_t(page)])
            continue;
        const auto from = std::size_t(std::find(current.begin(), current.end(), page) - current.begin());
        // Taken out first, so that to is the page's final place once it is put back.
        current.erase(current.begin() + std::ptrdiff_t(from));
        std::size_t to = 0;
        // Searches from the end for the last settled page that belongs before this one. Unsettled
        // pages are passed over, as their own turn comes later. For the order {1, 2, 0}, page 0
        // lands behind page 2: a move from 0 to 2. With no such page it goes to the front.
        for (std::size_t k = current.size(); k-- > 0;) {
            if (settled[std::size_t(current[k])] &&
                target[std::size_t(current[k])] < target[std::size_t(page)]) {
                to = k + 1;
                break;
            }
        }
        current.insert(current.begin() + std::ptrdiff_t(to), page);
        settled[std::size_t(page)] = true;
        if (to == from)
            continue;
        // The places below are those of names: another program's page in between would shift them.
        if (ListPages(workFolder).names != names)
            return {ReorderResult::Failed, outcome.movesDone, ChangedMeanwhile(workFolder)};
        // from and to are places in the list as the earlier moves left it, which is why current is
        // kept in step.
        const ReorderOutcome moved = MovePage(workFolder, int(from), int(to), seam);
        // The moves already made are not undone; movesDone tells the caller how many there were.
        if (moved.result != ReorderResult::Moved)
            return {moved.result, outcome.movesDone, moved.error};
        outcome.result = ReorderResult::Moved;
        ++outcome.movesDone;
    }
    return outcome;
}

// Goes from the start, so a block moves together: of 5 places with 1 and 2 selected, 1 passes 0,
// then 2 passes 0, giving 1, 2, 0, 3, 4. With 0 and 1 selected neither moves, since 1 has a
// selected page before it.
QList<int> OrderMovingUp(int count, const QList<int>& selected)
{
    const QSet<int> chosen(selected.begin(), selected.end());
    QList<int> order(count);
    for (int i = 0; i < count; ++i)
        order[i] = i;
    for (int i = 1; i < count; ++i) {
        if (chosen.contains(order[i]) && !chosen.contains(order[i - 1]))
            std::swap(order[i], order[i - 1]);
    }
    return order;
}

// Goes from the end, so the last page of a block makes room for the one before it: of 4 places
// with 1 and 2 selected, the result is 0, 3, 1, 2.
QList<int> OrderMovingDown(int count, const QList<int>& selected)
{
    const QSet<int> chosen(selected.begin(), selected.end());
    QList<int> order(count);
    for (int i = 0; i < count; ++i)
        order[i] = i;
    for (int i = count - 2; i >= 0; --i) {
        if (chosen.contains(order[i]) && !chosen.contains(order[i + 1]))
            std::swap(order[i], order[i + 1]);
    }
    return order;
}

// Three passes: unselected pages below before, the selected ones, then the remaining unselected
// ones. For 5 places, {3, 1} selected and before 2, that gives 0, then 1, 3, then 2, 4.
QList<int> OrderDroppingBefore(int count, const QList<int>& selected, int before)
{
    const QSet<int> chosen(selected.begin(), selected.end());
    before = std::clamp(before, 0, count);
    QList<int> order;
    order.reserve(count);
    for (int i = 0; i < before; ++i) {
        if (!chosen.contains(i))
            order << i;
    }
    for (int i = 0; i < count; ++i) {
        if (chosen.contains(i))
            order << i;
    }
    for (int i = before; i < count; ++i) {
        if (!chosen.contains(i))
            order << i;
    }
    return order;
}

// selected holds old places, the result new ones: in the order 0, 1, 3, 2, 4 the pages 1 and 3
// stand at 1 and 2.
QList<int> PlacesAfter(const QList<int>& order, const QList<int>& selected)
{
    const QSet<int> chosen(selected.begin(), selected.end());
    QList<int> places;
    for (qsizetype i = 0; i < order.size(); ++i) {
        if (chosen.contains(order[i]))
            places << int(i);
    }
    return places;
}
