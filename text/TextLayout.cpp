// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TextLayout.h"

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

std::int64_t TabStop(std::int64_t x, const LayoutRules& rules)
{
    if (rules.tabWidth == 0)
        return x;
    std::int64_t stop = rules.tabWidth * (x / rules.tabWidth) + rules.leftMargin;
    if (x % rules.tabWidth != 0)
        stop += rules.tabWidth;
    return stop;
}

namespace {

class LineAdvancer {
public:
    LineAdvancer(const LayoutRules& rules, LayoutTarget& target) : m_rules(rules), m_target(target) {}

    std::int64_t y = 0;

    void Advance()
    {
        y += m_rules.linePitch;
        if (y + m_rules.cellHeight > m_rules.bottomLimit) {
            m_target.SaveTextPage();
            y = m_rules.topMargin;
            m_target.NewTextPage();
        }
    }

private:
    const LayoutRules& m_rules;
    LayoutTarget& m_target;
};

} // namespace

void LayOutLines(const QStringList& lines, const LayoutRules& rules, LayoutTarget& target)
{
    LineAdvancer line(rules, target);
    line.y = rules.topMargin;
    target.NewTextPage();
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
                target.DrawCharacter(x, line.y, character);
                x += width;
            }
        }
        line.Advance();
        if (target.Stopped())
            return;
    }
    target.SaveTextPage();
}
