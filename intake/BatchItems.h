// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The items a batch of dropped paths is made of, in order: the paths sorted with NameSort (empty
// ones left out), each folder replaced, in its place, by its files in name order (one level deep;
// hidden files, subfolders and anything that is no regular file left out). A folder that cannot be
// read or gives no file stays as an item that is refused.
//
// For a large drop this is long before the first page, so every loop here looks at stop (when
// given) and ends early once it is set, with the items made so far.

#include <QString>
#include <QStringList>
#include <atomic>
#include <vector>

#include "intake/IntakeRefusal.h"

struct BatchItem {
    QString path;
    IntakeRefusal refusal = IntakeRefusal::None; // set for a folder that gives no file
    QString error;
};

std::vector<BatchItem> BatchItemsOf(const QStringList& paths, const std::atomic_bool* stop = nullptr);

// The paths of the items that are files, in order.
QStringList BatchItemPaths(const QStringList& paths);

// paths sorted with NameSort (ascending, ordinal, stable), empty ones left out.
QStringList SortedPaths(const QStringList& paths);
