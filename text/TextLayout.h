// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The layout of a text page: where each character of each line goes, and when a page ends. One
// layout; page breaks, line-breaking rules and vertical text are its options, and with them off
// it is the layout of the settings record alone.
//
// Coordinates are page pixels, origin at the top-left, y downwards; (x, y) is the top-left of the
// next character's cell. Values are kept in 64 bits so that a damaged settings file cannot
// overflow them; within the settings dialog's ranges they behave as 32-bit values would.
//
// For each line: a non-empty line starts at x = LeftMargin. A tab moves x to the next tab stop
// measured from the left margin, LeftMargin + TabWidth * (floor((x - LeftMargin) / TabWidth) + 1);
// it draws nothing, tests nothing, and does nothing when TabWidth is 0. Any other character of
// width w wraps first when x + w > RightLimit (strictly), then is drawn at (x, y), then x += w.
// After every line, empty or not, and at every wrap the line advances: y += line pitch, and when
// y + lfHeight > BottomLimit (strictly) the page in progress is saved and the next one starts at
// y = TopMargin. A page is begun only when something is drawn on it: the pages the layout passed
// with nothing drawn are begun (blank) only once later text is drawn, so a text that exactly
// fills its pages, or ends in empty lines, gets no blank page after its last text. A text with
// nothing drawn at all (empty, or only empty lines or tabs) gives one blank page.
//
// The options (LayOutFlow) add:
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

#include <QStringList>
#include <QStringView>
#include <cstdint>

#include "convert/DevicePageSize.h"
#include "settings/PageSettings.h"
#include "settings/TextOptions.h"
#include "text/TextFlow.h"
#include "text/VerticalText.h"

struct LayoutRules {
    std::int64_t leftMargin = 0;
    std::int64_t topMargin = 0;
    std::int64_t rightLimit = 0;  // 600 - RightMargin
    std::int64_t bottomLimit = 0; // 700 - BottomMargin
    std::int64_t tabWidth = 0;    // TabCount * (lfHeight / 2), truncated
    std::int64_t cellHeight = 0;  // lfHeight
    std::int64_t linePitch = 0;   // lfHeight + LineSpacing

    static LayoutRules FromSettings(const PageSettings& settings);
};

// Where a tab at x takes the pen.
std::int64_t TabStop(std::int64_t x, const LayoutRules& rules);

// What the layout drives: a page being drawn, or a recorder in tests.
class LayoutTarget {
public:
    virtual ~LayoutTarget() = default;
    // Advance of one character: one UTF-16 unit, or a surrogate pair.
    virtual int Measure(QStringView character) = 0;
    virtual void DrawCharacter(std::int64_t x, std::int64_t y, QStringView character) = 0;
    // A piece of vertical text, its cell's top-left at (x, y); an upright piece of horizontal
    // text is drawn as DrawCharacter draws it.
    virtual void DrawPiece(std::int64_t x, std::int64_t y, QStringView text, PieceKind kind)
    {
        (void)kind;
        DrawCharacter(x, y, text);
    }
    virtual void NewTextPage() = 0;
    virtual void SaveTextPage() = 0;
    // True once the target cannot go on (a page could not be handed over); the layout stops.
    virtual bool Stopped() const { return false; }
};

// Lays the flow out with options.vertical and options.Kinsoku(); aozora and ruby are the reader's
// business.
void LayOutFlow(const TextFlow& flow, const LayoutRules& rules, const TextOptions& options,
                LayoutTarget& target);

// The lines of a plain text, without page breaks and with every option off.
void LayOutLines(const QStringList& lines, const LayoutRules& rules, LayoutTarget& target);
