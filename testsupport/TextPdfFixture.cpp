// SPDX-License-Identifier: GPL-3.0-or-later
#include "testsupport/TextPdfFixture.h"

#include <QFontMetricsF>
#include <QImage>

namespace {

// Sets paragraphs into justified columns and returns pages that draw themselves later. A first
// pass measures the words, breaks them into lines and gives each line its page, column and
// baseline. A second pass wraps the lines of each page in a painter callback, which has only the
// word spacing left to work out. The lambdas of the first pass share the current line, column and
// baseline, so the text has to go through them in reading order.
constexpr double kMargin = 30;
constexpr double kGutter = 20;
constexpr double kHeaderTop = 15;
constexpr double kBodyTop = 45;
constexpr double kTitleHeight = 30;

struct SetLine {
    QStringList words;
    // An offset within the column (the indent) until place turns it into a position on the page.
    double x = 0;
    double baseline = 0;
    double width = 0; // justified to this width; 0: set with plain spaces
};

QFont TypeFace(double size)
{
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPointSizeF(size);
    return font;
}

} // namespace

QList<PdfPage> TextPdfPages(const TextPdfLayout& layout)
{
    // Metrics of a 72 dpi device, which is what WritePdf draws on: one unit a point.
    QImage probe(1, 1, QImage::Format_RGB32);
    // 72 dots an inch is 72 / 0.0254, about 2835 dots a metre.
    probe.setDotsPerMeterX(2835);
    probe.setDotsPerMeterY(2835);
    const QFont font = TypeFace(layout.typeSize);
    const QFontMetricsF metrics(font, &probe);
    const double pitch = layout.typeSize * 1.4;
    // With the default layout: (400 - 2 * 30 - 1 * 20) / 2 = 160 points.
    const double columnWidth =
        (layout.page.width() - 2 * kMargin - (layout.columns - 1) * kGutter) / layout.columns;
    const double indent = 1.5 * layout.typeSize;

    std::vector<std::vector<SetLine>> pages(1);
    int column = 0;
    // The first page's columns begin below its title.
    const auto top = [&] {
        return kBodyTop + (pages.size() == 1 && !layout.title.isEmpty() ? kTitleHeight : 0) +
               metrics.ascent();
    };
    double baseline = top();
    const auto place = [&](SetLine line) {
        // On a page 500 high, descenders may reach down to 470. A line that would go lower opens
        // the next column, or a new page after the last column. The page must be added before
        // top() is called, since top() looks at the page count to leave out the title's height.
        if (baseline + metrics.descent() > layout.page.height() - kMargin) {
            if (++column == layout.columns) {
                column = 0;
                pages.emplace_back();
            }
            baseline = top();
        }
        line.x += kMargin + column * (columnWidth + kGutter);
        line.baseline = baseline;
        pages.back().push_back(line);
        baseline += pitch;
    };
    for (const QString& paragraph : layout.paragraphs) {
        SetLine line{{}, indent};
        double used = indent;
        const auto fits = [&](const QString& word) {
            const double space = line.words.isEmpty() ? 0 : metrics.horizontalAdvance(u' ');
            return used + space + metrics.horizontalAdvance(word) <= columnWidth;
        };
        const auto add = [&](const QString& word) {
            used += (line.words.isEmpty() ? 0 : metrics.horizontalAdvance(u' ')) +
                    metrics.horizontalAdvance(word);
            line.words.append(word);
        };
        const auto endLine = [&] {
            // line.x is still the bare indent here, as place shifts only its own copy. In a column
            // of 160 with type size 10, a first line gets 160 - 15 = 145 and later ones 160.
            line.width = columnWidth - line.x;
            place(line);
            line = SetLine{};
            used = 0;
        };
        for (const QString& written : paragraph.split(u' ', Qt::SkipEmptyParts)) {
            const qsizetype mark = written.indexOf(u'~');
            const QString word = QString(written).remove(u'~');
            // The line must already hold a word, so the first word of a paragraph is set whole.
            if (mark > 0 && !line.words.isEmpty() && fits(written.left(mark) + u'-')) {
                add(written.left(mark) + u'-');
                endLine();
                add(written.mid(mark + 1));
                continue;
            }
            // A word wider than the column still goes onto an empty line; otherwise it would fit
            // nowhere.
            if (!line.words.isEmpty() && !fits(word))
                endLine();
            add(word);
        }
        // Placed without a width, so a paragraph's last line keeps plain spaces.
        if (!line.words.isEmpty())
            place(line);
    }

    QList<PdfPage> result;
    for (size_t p = 0; p < pages.size(); ++p) {
        const std::vector<SetLine> lines = pages[p];
        const QString header = layout.header.contains(u"%1") ? layout.header.arg(p + 1) : layout.header;
        const QString title = p == 0 ? layout.title : QString();
        const QSizeF size = layout.page;
        // The callback holds copies, because it is called when the locals of this function are
        // gone.
        result.append(
            {size, [lines, header, title, font, size](QPainter& painter) {
                 painter.setFont(font);
                 painter.setPen(Qt::black);
                 const QFontMetricsF drawn(font, painter.device());
                 if (!header.isEmpty())
                     painter.drawText(QPointF(kMargin, kHeaderTop + drawn.ascent()), header);
                 if (!title.isEmpty()) {
                     const double width = drawn.horizontalAdvance(title);
                     painter.drawText(QPointF((size.width() - width) / 2, kBodyTop + drawn.ascent()), title);
                 }
                 for (const SetLine& line : lines) {
                     double natural = 0;
                     for (const QString& word : line.words)
                         natural += drawn.horizontalAdvance(word);
                     const qsizetype gaps = line.words.size() - 1;
                     // The slack is shared among the gaps: words 130 wide in a line of 160 with 3
                     // gaps stand 10 apart. A line of one word has no gap to divide by and takes
                     // the plain space.
                     const double space = line.width > 0 && gaps > 0 ? (line.width - natural) / double(gaps)
                                                                     : drawn.horizontalAdvance(u' ');
                     double x = line.x;
                     for (const QString& word : line.words) {
                         painter.drawText(QPointF(x, line.baseline), word);
                         x += drawn.horizontalAdvance(word) + space;
                     }
                 }
             }});
    }
    return result;
}
