// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading Aozora Bunko markup into the text it marks up.
//
// - Ruby: ｜base《reading》 and base《reading》 give base（reading）, or the base alone with
//   RubyMode::Drop; the ｜ that marks where a base begins is taken away.
// - ［＃改ページ］, ［＃改丁］, ［＃改段］ and ［＃改見開き］ begin a new page.
// - A gaiji note ※［＃...］ gives the character it names (Gaiji.h); one that names none leaves
//   the ※ that marks its place.
// - Every other note ［＃...］ is taken away; a line that held nothing but notes goes with them.
// - The explanation of the markup at the head (between the lines of hyphens, opening with
//   【テキスト中に現れる記号について】) describes what is no longer shown, and is left out; the
//   title block above it and the bibliographic block at the end stay as text.
// A 《 without its 》 on the same line, a ［＃ without its ］, and a ｜ with no ruby after it
// stay as they are.

#include <QStringList>
#include <QStringView>

#include "settings/TextOptions.h"
#include "text/TextFlow.h"

// True when text holds Aozora Bunko markup: a note, a ruby, or the markup's explanation.
bool HasAozoraMarkup(QStringView text);

TextFlow ReadAozoraText(const QStringList& lines, RubyMode ruby);
