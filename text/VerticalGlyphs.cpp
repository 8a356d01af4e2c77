// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/VerticalGlyphs.h"

#include <hb-ot.h>
#include <hb.h>

namespace {

// Finds a font's vertical glyph by shaping one character top to bottom with HarfBuzz and comparing
// the result with the glyph the font maps it to by default. HarfBuzz fetches font tables through a
// callback that copies them out of the Qt face; the blob points into that heap copy, and the
// deleter frees it when the blob goes. Answers are cached per character, including 0 for no form.
void DeleteTable(void* table)
{
    delete static_cast<QByteArray*>(table);
}

// HarfBuzz reads the font's tables through Qt, which knows where the face came from.
hb_blob_t* ReferenceTable(hb_face_t*, hb_tag_t tag, void* userData)
{
    const auto* face = static_cast<const QRawFont*>(userData);
    const char name[4] = {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag)};
    auto* table = new QByteArray(face->fontTable(name));
    if (table->isEmpty()) {
        delete table;
        return nullptr;
    }
    return hb_blob_create(table->constData(), static_cast<unsigned>(table->size()), HB_MEMORY_MODE_READONLY,
                          table, DeleteTable);
}

} // namespace

VerticalGlyphs::VerticalGlyphs(const QRawFont& face) : m_face(face)
{
    if (!m_face.isValid())
        return;
    // Passes the address of the member, not of the parameter, because HarfBuzz reads tables
    // through it later, for as long as the face lives.
    m_hbFace = hb_face_create_for_tables(ReferenceTable, &m_face, nullptr);
    m_hbFont = hb_font_create(m_hbFace);
    hb_ot_font_set_funcs(m_hbFont);
}

VerticalGlyphs::~VerticalGlyphs()
{
    if (m_hbFont)
        hb_font_destroy(m_hbFont);
    if (m_hbFace)
        hb_face_destroy(m_hbFace);
}

quint32 VerticalGlyphs::VerticalGlyph(char32_t character)
{
    const auto known = m_glyphs.constFind(character);
    if (known != m_glyphs.cend())
        return *known;
    const quint32 glyph = Shape(character);
    m_glyphs.insert(character, glyph);
    return glyph;
}

quint32 VerticalGlyphs::Shape(char32_t character) const
{
    if (!m_hbFont)
        return 0;
    hb_codepoint_t nominal = 0;
    if (!hb_font_get_nominal_glyph(m_hbFont, character, &nominal) || nominal == 0)
        return 0;
    hb_buffer_t* buffer = hb_buffer_create();
    const hb_codepoint_t text[1] = {character};
    hb_buffer_add_codepoints(buffer, text, 1, 0, 1);
    hb_buffer_guess_segment_properties(buffer);
    // Vertical: HarfBuzz then applies the font's 'vert' substitution.
    hb_buffer_set_direction(buffer, HB_DIRECTION_TTB);
    hb_buffer_set_language(buffer, hb_language_from_string("ja", -1));
    hb_shape(m_hbFont, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* glyphs = hb_buffer_get_glyph_infos(buffer, &count);
    // Several glyphs cannot replace a single one, so they count as no form.
    const quint32 shaped = count == 1 ? glyphs[0].codepoint : 0;
    hb_buffer_destroy(buffer);
    // An unchanged glyph means no substitution: nominal 50 shaped to 50 gives 0, shaped to 812
    // gives 812.
    return shaped != nominal ? shaped : 0;
}
