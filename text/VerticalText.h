// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the characters of vertical text stand in their column.
//
// CJK characters stand upright in a square cell (lfHeight a side). Runs of Latin letters and
// digits (ASCII and the Latin letters beyond it) are turned a quarter turn clockwise, each
// character taking its own width along the column; a run of only one or two ASCII digits instead
// stands upright, the digits side by side in one cell. Some upright characters want another
// form: the small kana, 、 。 ， ． sit in the upper right of their cell; brackets, the long vowel
// mark, dashes and ellipses are drawn in vertical forms. The paginator draws these.

#include <QStringView>

enum class PieceKind {
    Upright,     // one character upright in its cell (every character of horizontal text)
    Turned,      // one character turned a quarter turn clockwise
    UprightPair, // one or two digits side by side, upright, in one cell
    Tab,         // a tab: moves the pen, draws nothing
};

// A piece of a line: the units [start, start + length) of the line.
struct LinePiece {
    qsizetype start = 0;
    qsizetype length = 0;
    PieceKind kind = PieceKind::Upright;
};

// The pieces of a line in order: one a character (a surrogate pair is one), except a short digit
// run in vertical text, which is one piece.
class LinePieceReader {
public:
    LinePieceReader(QStringView line, bool vertical);
    bool AtEnd() const { return m_position >= m_line.size(); }
    LinePiece Next(); // not at the end

private:
    QStringView m_line;
    bool m_vertical;
    qsizetype m_position = 0;
    qsizetype m_turnedEnd = 0; // the end of the turned Latin run in progress
};

// A character that vertical text turns when it is part of a Latin run.
bool IsTurnedInVertical(char32_t character);

// A character placed in the upper right of its cell in vertical text.
bool IsUpperRightInVertical(char32_t character);

// The Unicode vertical presentation form of a character, or 0 when it has none.
char32_t VerticalPresentationForm(char32_t character);

// A character drawn a quarter turn clockwise when the font has no vertical form of it (the long
// vowel mark, dashes, wave dashes, brackets).
bool IsRotatedWithoutVerticalForm(char32_t character);
