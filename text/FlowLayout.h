// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// LayOutFlow: the layout of TextLayout.h, with page breaks, line-breaking rules and vertical text.
//
// Horizontal text without line-breaking rules and without page breaks is laid out exactly as
// LayOutLines lays out the same lines. The options add:
//
// - Page breaks (TextFlow::pageBreaks): the page in progress ends and the next line starts a new
//   page at its first line position. A break never makes a blank page: one where nothing was
//   drawn since the last page ended does nothing, and the empty lines before it are forgotten.
// - Kinsoku (TextOptions::Kinsoku): where a line would wrap before a character that may not
//   begin a line, or after one that may not end it (Kinsoku.h), the wrap moves back to the
//   nearest place where neither holds, taking the characters after it to the next line; at least
//   one character stays on the line, and when no such place exists the wrap stays where it was.
// - Vertical text (TextOptions::vertical): lines become columns from right to left, characters
//   run top to bottom (VerticalText.h). A column's cell is lfHeight square; the first column's
//   right edge is at RightLimit (600 - RightMargin) and each next column lies one line pitch
//   (lfHeight + LineSpacing) further left. A column fits while its left edge x >= LeftMargin;
//   otherwise the page ends and the next column is the first of a new page. Along a column the
//   pen starts at TopMargin; an upright piece advances lfHeight, a turned character its own
//   width; a piece wraps when its end would pass BottomLimit (strictly); tabs move the pen to the
//   next tab stop measured from TopMargin. Every piece is drawn with DrawPiece at the top-left of
//   its box (column x, pen y).

#include "settings/TextOptions.h"
#include "text/TextFlow.h"
#include "text/TextLayout.h"

void LayOutFlow(const TextFlow& flow, const LayoutRules& rules, const TextOptions& options,
                LayoutTarget& target);
