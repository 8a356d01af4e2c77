// SPDX-License-Identifier: GPL-3.0-or-later
// NameSort on 10,000 and 100,000 page names, already in order and in reverse order: a folder's
// pages, or a large drop, before the first of them is looked at.
#include <benchmark/benchmark.h>

#include <QString>

#include <algorithm>
#include <vector>

#include "plainlist/CPlainList.h"
#include "plainlist/NameSort.h"

namespace {

std::vector<QString> PageNames(int count, bool reversed)
{
    std::vector<QString> names;
    for (int n = 1; n <= count; ++n)
        names.push_back(QString::asprintf("%05d.bmp", n));
    if (reversed)
        std::reverse(names.begin(), names.end());
    return names;
}

void SortNames(benchmark::State& state, bool reversed)
{
    std::vector<QString> names = PageNames(int(state.range(0)), reversed);
    for (auto _ : state) {
        state.PauseTiming();
        CPlainList list;
        list.Initialize();
        for (QString& name : names)
            list.Add(&name);
        state.ResumeTiming();
        NameSort(list);
        benchmark::DoNotOptimize(list.GetAt(0));
    }
}

void BM_NameSortSorted(benchmark::State& state)
{
    SortNames(state, false);
}
void BM_NameSortReversed(benchmark::State& state)
{
    SortNames(state, true);
}

BENCHMARK(BM_NameSortSorted)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NameSortReversed)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
