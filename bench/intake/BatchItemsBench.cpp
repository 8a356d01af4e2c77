// SPDX-License-Identifier: GPL-3.0-or-later
// What a large drop costs before its first page: a folder of 10,000 or 100,000 files listed and
// sorted into the batch's items, then each routed. The files are empty and made in reverse name
// order, so the listing gives them in no useful order.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <memory>

#include "intake/BatchItems.h"
#include "intake/IntakeRouting.h"

namespace {

const QString& FolderOf(int count)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    std::unique_ptr<QTemporaryDir>& folder = folders[count];
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>();
        for (int i = count; i > 0; --i) {
            QFile file(folder->filePath(QStringLiteral("scan %1.png").arg(i, 6, 10, QLatin1Char('0'))));
            file.open(QIODevice::WriteOnly);
        }
    }
    static QString path;
    path = folder->path();
    return path;
}

void BM_FolderToItems(benchmark::State& state)
{
    const QString folder = FolderOf(int(state.range(0)));
    for (auto _ : state) {
        const std::vector<BatchItem> items = BatchItemsOf({folder});
        benchmark::DoNotOptimize(items.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FolderToRoutedItems(benchmark::State& state)
{
    const QString folder = FolderOf(int(state.range(0)));
    for (auto _ : state) {
        int pictures = 0;
        for (const BatchItem& item : BatchItemsOf({folder}))
            pictures += RoutingOf(item.path).route == IntakeRoute::Picture;
        benchmark::DoNotOptimize(pictures);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_FolderToItems)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FolderToRoutedItems)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
