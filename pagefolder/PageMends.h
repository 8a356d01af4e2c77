// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Mends of pages already in the work folder, which keeps only pages, not their sources, so a
// page cannot be made again: a half turn (an upside-down scan) and the swap of two pages (a
// spread split in the wrong order). Each page file is rewritten whole (written beside, then
// renamed over) and keeps its name and number; a failure leaves the pages as they were.

#include <QString>

// Turns the device page at pagePath a half turn: the pixel at (x, y) goes to (599 - x, 699 - y).
// False, with a sentence in error, when the file is no device page or cannot be rewritten.
bool TurnPageHalf(const QString& pagePath, QString* error = nullptr);

// Gives each of the two page files the other's picture. False, with a sentence in error, when
// either cannot be read or rewritten; then both are as they were.
bool SwapPages(const QString& firstPath, const QString& secondPath, QString* error = nullptr);
