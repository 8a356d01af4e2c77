// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TextLayout.h"

#include <algorithm>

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

// The line position and the page it is on. A page is begun only when a character is drawn on
// it; a page break passed while no page is open is owed as a blank page, given only if text
// follows, so no blank page ends a text.
class PagePosition {
public:
    PagePosition(const LayoutRules& rules, LayoutTarget& target) : m_rules(rules), m_target(target) {}

    std::int64_t y = 0;

    void Advance()
    {
        y += m_rules.linePitch;
        if (y + m_rules.cellHeight > m_rules.bottomLimit) {
            if (m_pageOpen) {
                m_target.SaveTextPage();
                m_pageOpen = false;
            } else {
                ++m_blankPagesOwed;
            }
            y = m_rules.topMargin;
        }
    }

    // Before a character is drawn: the blank pages passed since the last one, then its own.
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

    // The page in progress; one blank page for a text with nothing drawn at all.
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
    LayoutTarget& m_target;
    bool m_pageOpen = false;
    bool m_anyPage = false;
    std::int64_t m_blankPagesOwed = 0;
};

} // namespace

void LayOutLines(const QStringList& lines, const LayoutRules& rules, LayoutTarget& target)
{
    PagePosition line(rules, target);
    line.y = rules.topMargin;
    for (const QString& text : lines) {
        if (!text.isEmpty()) {
            std::int64_t x = rules.leftMargin;
            const qsizetype size = text.size();
            for (qsizetype i = 0; i < size; ++i) {
                const QChar unit = text.at(i);
                if (unit == u'\t') {
                    x = TabStop(x, rules);
                    continue;
                }
                const qsizetype length =
                    (unit.isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
                const QStringView character(text.constData() + i, length);
                i += length - 1;
                const int width = target.Measure(character);
                if (x + width > rules.rightLimit) {
                    x = rules.leftMargin;
                    line.Advance();
                    if (target.Stopped())
                        return;
                }
                line.OpenPage();
                if (target.Stopped())
                    return;
                target.DrawCharacter(x, line.y, character);
                x += width;
            }
        }
        line.Advance();
        if (target.Stopped())
            return;
    }
    line.Finish();
}
