// SPDX-License-Identifier: GPL-3.0-or-later
// ListPages over folders of empty page files 00001.bmp ... n: one listing, the counter and the
// name sort on names that arrive in order.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <memory>

#include "pagefolder/PageListing.h"
#include "pagefolder/WorkFolder.h"

namespace {

const QTemporaryDir& FolderOf(int pages)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    auto& folder = folders[pages];
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>();
        const WorkFolder work(folder->path());
        for (int n = 1; n <= pages; ++n) {
            QFile file(work.PagePath(n));
            if (!file.open(QIODevice::WriteOnly))
                std::abort();
        }
    }
    return *folder;
}

void BM_ListPages(benchmark::State& state)
{
    const int pages = int(state.range(0));
    const QString path = FolderOf(pages).path();
    for (auto _ : state) {
        PageListing listing = ListPages(path);
        if (listing.pageCounter != pages)
            state.SkipWithError("wrong counter");
        benchmark::DoNotOptimize(listing);
    }
    state.SetItemsProcessed(state.iterations() * pages);
}

BENCHMARK(BM_ListPages)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
