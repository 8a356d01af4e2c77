#include "plainlist/NameSort.h"

#include <QString>

#include "plainlist/CPlainList.h"

namespace {

const QString& NameAt(CPlainList& list, std::int32_t index)
{
    return *static_cast<const QString*>(list.GetAt(index));
}

}  // namespace

void NameSort(CPlainList& list)
{
    if (list.GetCount() < 2)
        return;
    std::int32_t settling = 0;  // the position being settled
    std::int32_t restart = 0;   // the last position whose scan found nothing smaller
    do {
        const QString& s = NameAt(list, settling);
        std::int32_t k = settling + 1;
        const QString* smaller = nullptr;
        for (; k <= list.GetCount() - 1; ++k) {
            const QString& t = NameAt(list, k);
            if (s.compare(t, Qt::CaseSensitive) > 0) {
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
    } while (settling <= list.GetCount() - 2);
}
