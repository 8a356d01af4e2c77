// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The vertical forms that a font itself holds: the glyph its 'vert' substitution puts in place
// of a character when the text runs top to bottom (shaped by HarfBuzz over the font's tables).
// A Japanese font's vertical forms of 、 。 and the small kana sit in the upper right of the
// cell, its brackets and long vowel mark run along the column; they are drawn at the pen of the
// horizontal glyph.

#include <QHash>
#include <QRawFont>

struct hb_face_t;
struct hb_font_t;

class VerticalGlyphs {
public:
    explicit VerticalGlyphs(const QRawFont& face);
    ~VerticalGlyphs();
    VerticalGlyphs(const VerticalGlyphs&) = delete;
    VerticalGlyphs& operator=(const VerticalGlyphs&) = delete;

    const QRawFont& Face() const { return m_face; }
    // The glyph of the face's vertical form of character; 0 when it has none (or lacks the
    // character). Shaped once per distinct character.
    quint32 VerticalGlyph(char32_t character);

private:
    quint32 Shape(char32_t character) const;

    QRawFont m_face;
    hb_face_t* m_hbFace = nullptr;
    hb_font_t* m_hbFont = nullptr;
    QHash<char32_t, quint32> m_glyphs;
};
