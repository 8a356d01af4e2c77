// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/PageFont.h"

#include <QGlyphRun>
#include <QString>
#include <QStringList>
#include <QTextLayout>
#include <algorithm>

namespace {

// A damaged settings file may ask for any size; beyond this a page shows less than a glyph.
constexpr int kLargestPixelSize = 2048;
// A size used when the record gives none (lfHeight 0).
constexpr int kDefaultCellHeight = 16;

int CellHeightAt(QFont font, int pixelSize)
{
    font.setPixelSize(pixelSize);
    const QFontMetrics metrics(font);
    return metrics.ascent() + metrics.descent();
}

} // namespace

void InstallFaceSubstitutions()
{
    static const bool installed = [] {
        const QStringList japaneseMono{QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans Mono CJK JP"),
                                       QStringLiteral("monospace")};
        QFont::insertSubstitutions(QString::fromUtf8("ＭＳ ゴシック"), japaneseMono);
        QFont::insertSubstitutions(QStringLiteral("MS Gothic"), japaneseMono);
        return true;
    }();
    (void)installed;
}

QFont FontFromRecord(const FontRecord& record)
{
    InstallFaceSubstitutions();
    const bool fixedPitch = (record.lfPitchAndFamily & 0x03) == 1;
    QFont font;
    QString face = FaceNameOf(record);
    if (face.isEmpty())
        face = fixedPitch ? QStringLiteral("monospace") : font.family();
    font.setFamily(face);
    if (fixedPitch) {
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
    }
    if (record.lfWeight > 0)
        font.setWeight(static_cast<QFont::Weight>(std::clamp(record.lfWeight, 1, 1000)));
    font.setItalic(record.lfItalic != 0);
    font.setUnderline(record.lfUnderline != 0);
    font.setStrikeOut(record.lfStrikeOut != 0);
    // Grey antialiasing only: a page is grey-scaled later, colour fringes would only add noise.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    font.setKerning(false);
    // A page is drawn for the device, not for the screen: Qt leaves hinting to the system at a
    // scale of 1 (fontconfig's slight hinting here) but turns it off on a scaled screen, so the
    // same text gave other pages there. Slight hinting always, whatever the screen.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

int PixelSizeForCellHeight(const QFont& font, int cellHeight)
{
    // The cell grows with the pixel size, though not always by one: search for the largest size
    // whose cell still fits.
    int low = 1;
    int high = std::clamp(cellHeight, 1, kLargestPixelSize);
    if (CellHeightAt(font, low) >= cellHeight)
        return low;
    while (low < high) {
        const int middle = low + (high - low + 1) / 2;
        if (CellHeightAt(font, middle) <= cellHeight)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

PageFont::PageFont(const FontRecord& record)
    : m_font(FontFromRecord(record)), m_metrics(m_font), m_basicAdvances(0x10000, -1)
{
    // lfHeight below zero asks for a character height (em) rather than a cell, as on Windows.
    int pixelSize;
    if (record.lfHeight < 0)
        pixelSize =
            std::min(record.lfHeight == INT32_MIN ? kLargestPixelSize : -record.lfHeight, kLargestPixelSize);
    else
        pixelSize =
            PixelSizeForCellHeight(m_font, record.lfHeight == 0 ? kDefaultCellHeight : record.lfHeight);
    m_font.setPixelSize(pixelSize);
    m_metrics = QFontMetrics(m_font);
}

int PageFont::Advance(QStringView character)
{
    if (character.size() == 1) {
        int& cached = m_basicAdvances[character.at(0).unicode()];
        if (cached < 0)
            cached = m_metrics.horizontalAdvance(character.toString());
        return cached;
    }
    const char32_t codePoint = QChar::surrogateToUcs4(character.at(0), character.at(1));
    const auto found = m_otherAdvances.constFind(codePoint);
    if (found != m_otherAdvances.constEnd())
        return found.value();
    const int advance = m_metrics.horizontalAdvance(character.toString());
    m_otherAdvances.insert(codePoint, advance);
    return advance;
}

const QList<GlyphPiece>* PageFont::Glyphs(QStringView character)
{
    const char32_t key = character.size() == 2 ? QChar::surrogateToUcs4(character.at(0), character.at(1))
                                               : char32_t(character.at(0).unicode());
    auto found = m_glyphs.find(key);
    if (found == m_glyphs.end())
        found = m_glyphs.insert(key, Shape(character));
    return found->asGlyphRuns ? &found->pieces : nullptr;
}

PageFont::Shaped PageFont::Shape(QStringView character) const
{
    QTextLayout layout(character.toString(), m_font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight); // as QPainter::drawText lays a string out
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    Shaped shaped;
    if (!line.isValid())
        return shaped;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        GlyphPiece piece;
        piece.face = run.rawFont();
        if (!piece.face.isValid())
            return Shaped();
        piece.glyphs = run.glyphIndexes();
        for (const QPointF& position : run.positions())
            piece.offsets.append(QPointF(position.x(), position.y() - line.ascent()));
        shaped.pieces.append(std::move(piece));
    }
    shaped.asGlyphRuns = true;
    return shaped;
}
