// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PageFont: the text font of the pages, made from the settings' LOGFONTW-shaped record.
//
// Face, weight, italic, underline, strike-out and fixed pitch come from the record; the pixel
// size is chosen so that the font's ascent + descent equals lfHeight, the cell height in page
// pixels (the largest size whose cell does not exceed lfHeight when no size hits it exactly).
// The Windows faces "ＭＳ ゴシック" / "MS Gothic" are not installed here; they resolve to
// IPAGothic, then Noto Sans Mono CJK JP, then the system's monospace face.
//
// A character is one Unicode code point: a surrogate pair is measured and drawn as one
// character. Advances are the font's own per-character widths in pixels, with no kerning
// between neighbours, and are measured once per distinct character for the font's lifetime.
// Glyphs are always slightly hinted, so the pages do not depend on the screen's scale or DPI.
// Needs a QGuiApplication.

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QStringView>
#include <vector>

#include "settings/PageSettings.h"

// Registers the substitutions for the Windows Japanese faces; safe to call repeatedly.
void InstallFaceSubstitutions();

// The QFont for record, pixel size not yet chosen: the one mapping from the record to a font, used
// for the pages and for the settings dialog's font chooser alike.
QFont FontFromRecord(const FontRecord& record);

// The pixel size for font whose ascent + descent is cellHeight (see above); 1 at least.
int PixelSizeForCellHeight(const QFont& font, int cellHeight);

// The glyphs that drawing one character with the font puts down, from one face (the font or a
// fallback of it), with their offsets from the pen at the baseline.
struct GlyphPiece {
    QRawFont face;
    QList<quint32> glyphs;
    QList<QPointF> offsets;
};

class PageFont {
public:
    explicit PageFont(const FontRecord& record);

    const QFont& Font() const { return m_font; }
    // Distance from a cell's top to the baseline.
    int Ascent() const { return m_metrics.ascent(); }
    // ascent + descent: equals lfHeight whenever a pixel size hits it.
    int CellHeight() const { return m_metrics.ascent() + m_metrics.descent(); }

    // Pen advance of one character (one UTF-16 unit, or a surrogate pair).
    int Advance(QStringView character);

    // What drawing the character alone with QPainter::drawText would put down: shaped once per
    // distinct character, the same glyphs from the same faces (fallbacks included). Null when
    // some of it comes from no real face (a missing glyph's box): draw that one with drawText.
    const QList<GlyphPiece>* Glyphs(QStringView character);

private:
    struct Shaped {
        bool asGlyphRuns = false;
        QList<GlyphPiece> pieces;
    };
    Shaped Shape(QStringView character) const;

    QFont m_font;
    QFontMetrics m_metrics;
    std::vector<int> m_basicAdvances; // by UTF-16 unit, -1 until measured
    QHash<char32_t, int> m_otherAdvances;
    QHash<char32_t, Shaped> m_glyphs;
};
