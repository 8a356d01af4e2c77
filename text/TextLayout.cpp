// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TextLayout.h"

#include <algorithm>

#include "text/Kinsoku.h"

LayoutRules LayoutRules::FromSettings(const PageSettings& settings)
{
    LayoutRules rules;
    rules.leftMargin = settings.LeftMargin;
    rules.topMargin = settings.TopMargin;
    rules.rightLimit = std::int64_t{kDevicePageWidth} - settings.RightMargin;
    rules.bottomLimit = std::int64_t{kDevicePageHeight} - settings.BottomMargin;
    rules.tabWidth = std::int64_t{settings.TabCount} * (settings.Font.lfHeight / 2);
    rules.cellHeight = settings.Font.lfHeight;
    rules.linePitch = std::int64_t{settings.Font.lfHeight} + settings.LineSpacing;
    return rules;
}

namespace {

// Far beyond any right limit (at most 600 + 2^31): tabs past it change nothing that shows, and x
// kept within it leaves room to add a character's width.
constexpr std::int64_t kFarX = std::int64_t{1} << 62;

std::int64_t FloorDivide(std::int64_t numerator, std::int64_t denominator)
{
    std::int64_t quotient = numerator / denominator;
    if (numerator % denominator != 0 && (numerator < 0) != (denominator < 0))
        --quotient;
    return quotient;
}

} // namespace

std::int64_t TabStop(std::int64_t x, const LayoutRules& rules)
{
    if (rules.tabWidth == 0)
        return x;
    x = std::clamp(x, -kFarX, kFarX);
    const std::int64_t steps = FloorDivide(x - rules.leftMargin, rules.tabWidth) + 1;
    // A damaged settings file can make TabWidth as large as 2^61: saturate rather than overflow.
    std::int64_t offset = 0;
    std::int64_t stop = 0;
    if (__builtin_mul_overflow(steps, rules.tabWidth, &offset) ||
        __builtin_add_overflow(rules.leftMargin, offset, &stop))
        return (steps < 0) == (rules.tabWidth < 0) ? kFarX : -kFarX;
    return std::clamp(stop, -kFarX, kFarX);
}

namespace {

char32_t FirstCodePoint(QStringView text)
{
    if (text.size() >= 2 && text[0].isHighSurrogate() && text[1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[0], text[1]);
    return text.isEmpty() ? 0 : text[0].unicode();
}

// The two axes of a page: along a line (inline) and from line to line (block).
struct Axes {
    bool vertical = false;
    LayoutRules inlineRules;      // leftMargin: where a line starts; rightLimit: where it must end
    std::int64_t blockExtent = 0; // a line at block offset o fits while o + cellHeight <= this
    std::int64_t blockStart = 0;  // horizontal: TopMargin; vertical: the first column's right edge

    static Axes From(const LayoutRules& rules, bool vertical)
    {
        Axes axes;
        axes.vertical = vertical;
        axes.inlineRules = rules;
        if (vertical) {
            axes.inlineRules.leftMargin = rules.topMargin;
            axes.inlineRules.rightLimit = rules.bottomLimit;
            axes.blockExtent = rules.rightLimit - rules.leftMargin;
            axes.blockStart = rules.rightLimit;
        } else {
            axes.blockExtent = rules.bottomLimit - rules.topMargin;
            axes.blockStart = rules.topMargin;
        }
        return axes;
    }
};

// The block offset of the line in progress and the page it is on. A page is begun only when a
// character is drawn on it; a page break passed while no page is open is owed as a blank page,
// given only if text follows, so no blank page ends a text.
class PagePosition {
public:
    PagePosition(const LayoutRules& rules, const Axes& axes, LayoutTarget& target)
        : m_rules(rules), m_axes(axes), m_target(target)
    {
    }

    std::int64_t offset = 0;

    void Advance()
    {
        offset += m_rules.linePitch;
        if (offset + m_rules.cellHeight > m_axes.blockExtent) {
            if (m_pageOpen) {
                m_target.SaveTextPage();
                m_pageOpen = false;
            } else {
                ++m_blankPagesOwed;
            }
            offset = 0;
        }
    }

    void BreakPage()
    {
        if (m_pageOpen)
            m_target.SaveTextPage();
        m_pageOpen = false;
        m_blankPagesOwed = 0;
        offset = 0;
    }

    void OpenPage()
    {
        if (m_pageOpen)
            return;
        for (; m_blankPagesOwed > 0 && !m_target.Stopped(); --m_blankPagesOwed)
            BlankPage();
        if (m_target.Stopped())
            return;
        m_target.NewTextPage();
        m_pageOpen = true;
        m_anyPage = true;
    }

    void Finish()
    {
        if (m_pageOpen)
            m_target.SaveTextPage();
        else if (!m_anyPage)
            BlankPage();
        m_pageOpen = false;
    }

private:
    void BlankPage()
    {
        m_target.NewTextPage();
        m_target.SaveTextPage();
        m_anyPage = true;
    }

    const LayoutRules& m_rules;
    const Axes& m_axes;
    LayoutTarget& m_target;
    bool m_pageOpen = false;
    bool m_anyPage = false;
    std::int64_t m_blankPagesOwed = 0;
};

// How far back the rules look for a place to wrap: further than any run of brackets and
// punctuation in real text, and it bounds what a line of any length holds in memory.
constexpr qsizetype kCarriedAtMost = 32;

struct PlacedPiece {
    LinePiece piece;
    std::int64_t advance = 0;
    std::int64_t position = 0; // along the line
};

class ParagraphLayout {
public:
    ParagraphLayout(const LayoutRules& rules, const Axes& axes, bool kinsoku, LayoutTarget& target,
                    PagePosition& page)
        : m_rules(rules), m_axes(axes), m_kinsoku(kinsoku), m_target(target), m_page(page)
    {
    }

    // False when the target stopped.
    bool LayOut(const QString& text)
    {
        if (!text.isEmpty() && !LayOutPieces(text))
            return false;
        m_page.Advance();
        return !m_target.Stopped();
    }

private:
    bool LayOutPieces(const QString& text)
    {
        const LayoutRules& line = m_axes.inlineRules;
        std::int64_t pen = line.leftMargin;
        // The last pieces of the line in progress, not yet drawn: the rules may still carry
        // them to the next line. Without rules a piece is drawn as soon as it is placed.
        m_pieces.clear();
        for (LinePieceReader reader(text, m_axes.vertical); !reader.AtEnd();) {
            const LinePiece next = reader.Next();
            m_pieces.append({next, Advance(text, next), 0});
            PlacedPiece& piece = m_pieces.last();
            if (piece.piece.kind == PieceKind::Tab) {
                pen = TabStop(pen, line);
            } else if (pen + piece.advance > line.rightLimit) {
                const qsizetype last = m_pieces.size() - 1;
                const qsizetype wrap = m_kinsoku ? KinsokuWrap(text, last) : last;
                if (!Draw(text, wrap))
                    return false;
                m_page.Advance();
                if (m_target.Stopped())
                    return false;
                // What the rules carried over, and the piece itself, placed again without a test.
                pen = line.leftMargin;
                for (PlacedPiece& carried : m_pieces) {
                    if (carried.piece.kind == PieceKind::Tab) {
                        pen = TabStop(pen, line);
                        continue;
                    }
                    carried.position = pen;
                    pen += carried.advance;
                }
            } else {
                piece.position = pen;
                pen += piece.advance;
            }
            const qsizetype keep = m_kinsoku ? kCarriedAtMost : 0;
            if (m_pieces.size() > keep && !Draw(text, m_pieces.size() - keep))
                return false;
        }
        return Draw(text, m_pieces.size());
    }

    std::int64_t Advance(const QString& text, const LinePiece& piece)
    {
        const QStringView characters(text.constData() + piece.start, piece.length);
        switch (piece.kind) {
        case PieceKind::Tab:
            return 0;
        case PieceKind::Upright:
            return m_axes.vertical ? m_rules.cellHeight : m_target.Measure(characters);
        case PieceKind::UprightPair:
            return m_rules.cellHeight;
        case PieceKind::Turned:
            return m_target.Measure(characters);
        }
        return 0;
    }

    char32_t CharacterOf(const QString& text, qsizetype index) const
    {
        const LinePiece& piece = m_pieces[index].piece;
        return FirstCodePoint(QStringView(text.constData() + piece.start, piece.length));
    }

    // Where the line ends that the piece at `wrap` (the last one held) does not fit on: before
    // it, or earlier where the rules ask it, keeping a drawn piece on the line.
    qsizetype KinsokuWrap(const QString& text, qsizetype wrap) const
    {
        for (qsizetype candidate = wrap; candidate > 0; --candidate) {
            qsizetype before = candidate - 1;
            while (before >= 0 && m_pieces[before].piece.kind == PieceKind::Tab)
                --before;
            if (before < 0)
                break; // only tabs would stay
            qsizetype after = candidate;
            while (after < wrap && m_pieces[after].piece.kind == PieceKind::Tab)
                ++after;
            if (!IsNoLineStart(CharacterOf(text, after)) && !IsNoLineEnd(CharacterOf(text, before)))
                return candidate;
        }
        return wrap;
    }

    // Draws the first `count` pieces held, on the line in progress, and lets them go.
    bool Draw(const QString& text, qsizetype count)
    {
        for (qsizetype i = 0; i < count; ++i) {
            const PlacedPiece& placed = m_pieces[i];
            if (placed.piece.kind == PieceKind::Tab)
                continue;
            m_page.OpenPage();
            if (m_target.Stopped())
                return false;
            const QStringView characters(text.constData() + placed.piece.start, placed.piece.length);
            if (m_axes.vertical)
                m_target.DrawPiece(m_axes.blockStart - m_rules.cellHeight - m_page.offset, placed.position,
                                   characters, placed.piece.kind);
            else
                m_target.DrawCharacter(placed.position, m_axes.blockStart + m_page.offset, characters);
        }
        m_pieces.remove(0, count);
        return true;
    }

    const LayoutRules& m_rules;
    const Axes& m_axes;
    bool m_kinsoku;
    LayoutTarget& m_target;
    PagePosition& m_page;
    QList<PlacedPiece> m_pieces;
};

} // namespace

void LayOutFlow(const TextFlow& flow, const LayoutRules& rules, const TextOptions& options,
                LayoutTarget& target)
{
    const Axes axes = Axes::From(rules, options.vertical);
    PagePosition page(rules, axes, target);
    ParagraphLayout paragraph(rules, axes, options.Kinsoku(), target, page);
    auto nextBreak = flow.pageBreaks.cbegin();
    for (qsizetype i = 0; i < flow.lines.size(); ++i) {
        bool breakHere = false;
        while (nextBreak != flow.pageBreaks.cend() && *nextBreak <= i) {
            breakHere = breakHere || *nextBreak == i;
            ++nextBreak;
        }
        if (breakHere)
            page.BreakPage();
        if (!paragraph.LayOut(flow.lines[i]))
            return;
    }
    page.Finish();
}

void LayOutLines(const QStringList& lines, const LayoutRules& rules, LayoutTarget& target)
{
    LayOutFlow(TextFlow{lines, {}}, rules, TextOptions{}, target);
}
