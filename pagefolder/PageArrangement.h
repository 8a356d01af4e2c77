// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PageArrangement: puts the pages of the work folder into a new order chosen by hand, as a few
// single moves (MovePage), so that every name stays and the contents move.
//
// The order is given as places of the current list (ListPages), each once: order[i] is the place
// whose page is to stand at place i. The pages that already stand in order among themselves (the
// longest such run) stay; each of the others is moved once, straight to its place. So moving one
// page, or a block one place up or down, is one move.
//
// Crash safety is that of MovePage, one move at a time: a crash in a move leaves every page under
// a page name and is finished by the next start; a crash between two moves leaves the moves done
// so far, every page still under one page name, none lost or twice.
//
// The caller and the folder must agree: when the names listed now are not those the order was
// made from (another program changed the folder), nothing more is moved.

#include <QList>
#include <QString>
#include <QStringList>

#include "pagefolder/PageReorder.h"

struct ArrangeOutcome {
    ReorderResult result = ReorderResult::Failed; // Moved, Unchanged, or why not
    int movesDone = 0;
    QString error; // when not Moved or Unchanged
};

// Arranges the pages of workFolder, whose list was names when order was made, in order.
// seam (tests) is handed to each move.
ArrangeOutcome ArrangePages(const QString& workFolder, const QStringList& names, const QList<int>& order,
                            const ReorderCrashSeam& seam = {});

// Orders for the window's moves on a list of count places; selected: places, in any order.
// The selected pages one place towards the start (up) or the end; a selected page at the edge, or
// behind selected ones that cannot move, stays.
QList<int> OrderMovingUp(int count, const QList<int>& selected);
QList<int> OrderMovingDown(int count, const QList<int>& selected);
// The selected pages, in their order, put together before the page at place before (count or
// more: at the end). before may itself be a selected place.
QList<int> OrderDroppingBefore(int count, const QList<int>& selected, int before);
// The places the pages at selected stand at in order, ascending.
QList<int> PlacesAfter(const QList<int>& order, const QList<int>& selected);
