// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every companion command that reads or changes the work folder does first: finish (or drop)
// a page reorder that was cut off, so that the pages are seen in their one order. A line on
// stderr, prefixed by "inkferry-pages COMMAND: ", says what happened when it was not nothing.

#include <QString>

void FinishInterruptedReorder(const QString& workFolder, const char* command);
