// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TextOptions: how a text is read and set, beyond the settings record's font, margins, spacing
// and tabs. The defaults read a text as a plain text and set it in horizontal lines, which gives
// the pages the settings record alone gives; every option is kept apart from that record. The
// laying out is text/'s (PaginateTextFile); here are the options and the names the companion's
// flags give their values.

#include <QString>
#include <QStringView>
#include <optional>

// Aozora Bunko markup (ruby in 《》, notes in ［＃］): read as markup, as plain text, or as
// markup only when the text holds some.
enum class AozoraMode { Off, On, Auto };

// A ruby (a reading set beside its base): kept as base（reading）, or the base alone.
enum class RubyMode { Keep, Drop };

struct TextOptions {
    AozoraMode aozora = AozoraMode::Off;
    RubyMode ruby = RubyMode::Keep;
    // Columns from right to left, characters top to bottom.
    bool vertical = false;
    // Line-breaking rules (kinsoku): no closing bracket, 、 or 。 at the start of a line or column,
    // no opening bracket at its end. Unset: on for vertical text, off for horizontal.
    std::optional<bool> kinsoku;
    // An EPUB's headings, and each document of its spine, begin a new page.
    bool chapterBreaks = true;

    friend bool operator==(const TextOptions&, const TextOptions&) = default;

    bool Kinsoku() const { return kinsoku.value_or(vertical); }
};

// The values' names as the flags spell them ("auto", "drop"), and back; nothing for another name.
QString NameOf(AozoraMode mode);
QString NameOf(RubyMode mode);
std::optional<AozoraMode> AozoraModeNamed(QStringView name);
std::optional<RubyMode> RubyModeNamed(QStringView name);
