// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The character an Aozora Bunko gaiji note names.
//
// A gaiji note ※［＃「...」、第3水準1-15-37］ stands for a character the text's encoding lacks.
// It names the character by a Unicode code point ("U+6318", also "UCS-6318") or by its position
// in JIS X 0213 (plane-row-cell, "1-15-37" or "2-1-43", with or without the 第n水準 before it);
// other notes only describe it. Digits may be full-width.

#include <QString>
#include <QStringView>

// The character (one code point, or the two a JIS X 0213 position combines) the note's body
// (the text between ［＃ and ］) names; empty when it names none that can be read.
QString GaijiCharacter(QStringView noteBody);

// The character at plane-row-cell of JIS X 0213; empty when the position holds none.
QString JisX0213Character(int plane, int row, int cell);
