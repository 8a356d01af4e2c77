// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A work folder of many device pages, for the benchmarks and measures of the page list: one
// picture (dark shapes on white, so that a thumbnail has something to scale) converted once into
// page 1, then repeated under every further page name up to the count.

#include <QString>
#include <QStringList>

enum class PageRepeat {
    Copies,    // every page a file of its own, as a folder of real pages is read
    HardLinks, // one file under every name: a folder of any size costs no disk
};

// Makes the folder work (and the folders above it) holding pages 1 .. count by the naming rule;
// the picture is written into scratch. The page paths in order, or empty when a step failed.
QStringList MakeRepeatedPages(const QString& scratch, const QString& work, int count, PageRepeat repeat);
