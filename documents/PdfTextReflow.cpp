// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/PdfTextReflow.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// Lengths are measured in the page's usual word height (about its type size).
constexpr double kMinGutter = 0.8;       // the narrowest empty strip taken for a gap between columns
constexpr double kMinColumnWidth = 4.0;  // a column is at least this wide ...
constexpr double kMinColumnShare = 0.15; // ... and this share of what it is cut from
constexpr double kMinColumnHeight = 1.5; // and holds more than one line
constexpr double kWordSpace = 0.25;      // words further apart than this have a space between them
constexpr double kIndent = 0.8;          // a line starting this far in is indented
constexpr double kShortLine = 3.0;       // a line ending this far before its column's edge is short
constexpr double kShortLineShare = 0.15; // ... or this share of the column's width
constexpr double kParagraphGap = 0.5;    // a gap this much above the usual line gap parts paragraphs
constexpr double kSizeChange = 0.2;      // a type size this much larger or smaller parts them too
constexpr double kRunningBand = 0.15;    // running headers and footers stand in this share of the page
constexpr int kRunningRows = 2;          // and are among the first or last two lines of a page
constexpr double kUsualHeight = 10.0;    // for a page whose words have no height
constexpr size_t kCutsTried = 8;         // the widest strips across a region tried as cuts

using Words = std::vector<const PdfWord*>;

struct Line {
    QString text;
    QRectF box;
    double height = 0; // its words' usual height
    QRectF column;     // the column (or the page's text) it stands in
    int page = 0;
    int columnId = 0; // lines with the same id share a column of one page
};

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

double UsualHeight(const Words& words)
{
    std::vector<double> heights;
    heights.reserve(words.size());
    for (const PdfWord* word : words)
        heights.push_back(word->box.height());
    const double height = Median(std::move(heights));
    return height > 0 && std::isfinite(height) ? height : kUsualHeight;
}

QRectF BoundsOf(const Words& words)
{
    QRectF bounds;
    for (const PdfWord* word : words)
        bounds = bounds.isNull() ? word->box : bounds.united(word->box);
    return bounds;
}

char32_t FirstCodePoint(QStringView text)
{
    if (text.isEmpty())
        return 0;
    if (text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[0], text[1]);
    return text[0].unicode();
}

char32_t LastCodePoint(QStringView text)
{
    if (text.isEmpty())
        return 0;
    const qsizetype last = text.size() - 1;
    if (last > 0 && text[last].isLowSurrogate() && text[last - 1].isHighSurrogate())
        return QChar::surrogateToUcs4(text[last - 1], text[last]);
    return text[last].unicode();
}

// Chinese and Japanese characters and punctuation: written without spaces between words.
bool IsCjk(char32_t c)
{
    return (c >= 0x2e80 && c <= 0x9fff) || (c >= 0xf900 && c <= 0xfaff) || (c >= 0xfe30 && c <= 0xfe4f) ||
           (c >= 0xff00 && c <= 0xffef) || (c >= 0x20000 && c <= 0x3ffff);
}

bool IsLineEndHyphen(char32_t c)
{
    return c == u'-' || c == 0x00ad || c == 0x2010;
}

// Words into lines by their vertical middles, each line left to right.
std::vector<Words> RowsOf(Words words)
{
    std::sort(words.begin(), words.end(),
              [](const PdfWord* a, const PdfWord* b) { return a->box.center().y() < b->box.center().y(); });
    std::vector<Words> rows;
    double top = 0;
    double bottom = 0;
    for (const PdfWord* word : words) {
        const double middle = word->box.center().y();
        if (rows.empty() || middle > bottom || middle < top) {
            rows.emplace_back();
            top = word->box.top();
            bottom = word->box.bottom();
        } else {
            top = std::min(top, word->box.top());
            bottom = std::max(bottom, word->box.bottom());
        }
        rows.back().push_back(word);
    }
    for (Words& row : rows)
        std::stable_sort(row.begin(), row.end(),
                         [](const PdfWord* a, const PdfWord* b) { return a->box.left() < b->box.left(); });
    return rows;
}

// The Latin ligatures a font draws for "fi", "fl" and their kin, as the letters they stand for.
QString WithoutLigatures(QString word)
{
    static const char* const kLetters[] = {"ff", "fi", "fl", "ffi", "ffl", "st", "st"};
    for (qsizetype i = word.size() - 1; i >= 0; --i) {
        const char16_t c = word[i].unicode();
        if (c >= 0xfb00 && c <= 0xfb06)
            word.replace(i, 1, QLatin1String(kLetters[c - 0xfb00]));
    }
    return word;
}

QString RowText(const Words& row, double height)
{
    QString text;
    for (size_t i = 0; i < row.size(); ++i) {
        const QString word = WithoutLigatures(row[i]->text.trimmed());
        if (word.isEmpty())
            continue;
        if (!text.isEmpty() && !text.endsWith(u' ')) {
            const PdfWord& before = *row[i - 1];
            const bool bothCjk = IsCjk(LastCodePoint(text)) && IsCjk(FirstCodePoint(word));
            const bool apart = row[i]->box.left() - before.box.right() > kWordSpace * height;
            if (before.spaceAfter || (apart && !bothCjk))
                text += u' ';
        }
        text += word;
    }
    return text.simplified();
}

// An empty strip down a region, between its left side and its right side.
struct Gutter {
    double left = 0;
    double right = 0;
    bool Found() const { return right > left; }
    double Middle() const { return (left + right) / 2; }
};

// The widest empty strip that cuts words into two sides wide enough to be columns; strict also
// asks that each side holds more than one line (a wide space in a single line is no gutter).
Gutter FindGutter(const Words& words, double height, bool strict)
{
    if (words.size() < 2)
        return {};
    Words byLeft = words;
    std::sort(byLeft.begin(), byLeft.end(),
              [](const PdfWord* a, const PdfWord* b) { return a->box.left() < b->box.left(); });
    const QRectF bounds = BoundsOf(words);
    const double minSide = std::max(kMinColumnWidth * height, kMinColumnShare * bounds.width());
    Gutter best;
    double reach = byLeft.front()->box.right();
    for (size_t i = 1; i < byLeft.size(); ++i) {
        const double left = byLeft[i]->box.left();
        if (left - reach >= kMinGutter * height && reach - bounds.left() >= minSide &&
            bounds.right() - left >= minSide && left - reach > best.right - best.left) {
            bool tallEnough = true;
            if (strict) {
                double leftTop = bounds.bottom(), leftBottom = bounds.top();
                double rightTop = bounds.bottom(), rightBottom = bounds.top();
                for (const PdfWord* word : words) {
                    double& top = word->box.right() <= reach ? leftTop : rightTop;
                    double& bottom = word->box.right() <= reach ? leftBottom : rightBottom;
                    top = std::min(top, word->box.top());
                    bottom = std::max(bottom, word->box.bottom());
                }
                tallEnough = leftBottom - leftTop >= kMinColumnHeight * height &&
                             rightBottom - rightTop >= kMinColumnHeight * height;
            }
            if (tallEnough)
                best = {reach, left};
        }
        reach = std::max(reach, byLeft[i]->box.right());
    }
    return best;
}

// Words cut across at every empty horizontal strip, top to bottom.
std::vector<Words> BandsOf(Words words)
{
    std::sort(words.begin(), words.end(),
              [](const PdfWord* a, const PdfWord* b) { return a->box.top() < b->box.top(); });
    std::vector<Words> bands;
    double bottom = 0;
    for (const PdfWord* word : words) {
        if (bands.empty() || word->box.top() > bottom) {
            bands.emplace_back();
            bottom = word->box.bottom();
        }
        bottom = std::max(bottom, word->box.bottom());
        bands.back().push_back(word);
    }
    return bands;
}

// A page's words into its lines in reading order.
class PageReader {
public:
    PageReader(int page, double height, int& columns, std::vector<Line>& lines)
        : m_page(page), m_height(height), m_columns(columns), m_lines(lines)
    {
    }

    void Read(const Words& words, const QRectF& column, int columnId)
    {
        if (words.empty())
            return;
        if (const Gutter gutter = FindGutter(words, m_height, true); gutter.Found()) {
            Words left;
            Words right;
            for (const PdfWord* word : words)
                (word->box.center().x() < gutter.Middle() ? left : right).push_back(word);
            Read(left, BoundsOf(left), ++m_columns);
            Read(right, BoundsOf(right), ++m_columns);
            return;
        }
        // Something crosses the gutter (a title above the columns, a footnote below them): cut
        // across at the widest empty strip that leaves columns above or below it.
        const std::vector<Words> bands = BandsOf(words);
        std::vector<std::pair<double, size_t>> gaps; // height, band below
        for (size_t i = 1; i < bands.size(); ++i)
            gaps.emplace_back(BoundsOf(bands[i]).top() - BoundsOf(bands[i - 1]).bottom(), i);
        std::stable_sort(gaps.begin(), gaps.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        if (gaps.size() > kCutsTried)
            gaps.resize(kCutsTried);
        for (const auto& [height, below] : gaps) {
            Words top;
            Words bottom;
            for (size_t i = 0; i < bands.size(); ++i)
                (i < below ? top : bottom)
                    .insert((i < below ? top : bottom).end(), bands[i].begin(), bands[i].end());
            if (FindGutter(top, m_height, true).Found() || FindGutter(bottom, m_height, true).Found()) {
                Read(top, column, columnId);
                Read(bottom, column, columnId);
                return;
            }
        }
        Emit(words, column, columnId);
    }

private:
    void Emit(const Words& words, const QRectF& column, int columnId)
    {
        for (const Words& row : RowsOf(words)) {
            QString text = RowText(row, m_height);
            if (text.isEmpty())
                continue;
            m_lines.push_back({std::move(text), BoundsOf(row), UsualHeight(row), column, m_page, columnId});
        }
    }

    int m_page;
    double m_height;
    int& m_columns;
    std::vector<Line>& m_lines;
};

// A line's text without its spaces and with every run of digits as one "#": running headers and
// footers read alike on every page but for their numbers.
QString RunningKey(const QString& text)
{
    QString key;
    for (const QChar c : text) {
        if (c.isSpace())
            continue;
        if (c.isDigit()) {
            if (!key.endsWith(u'#'))
                key += u'#';
            continue;
        }
        key += c;
    }
    return key;
}

// The words of each page that belong to running headers and footers.
QSet<const PdfWord*> RunningWords(const std::vector<PdfPageWords>& pages)
{
    struct Candidate {
        QString key; // with 't' or 'b' before it: the top or the foot of the page
        Words words;
    };
    std::vector<std::vector<Candidate>> candidates(pages.size());
    QHash<QString, int> pagesWith;
    int textPages = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
        Words words;
        for (const PdfWord& word : pages[p].words)
            if (!word.text.trimmed().isEmpty())
                words.push_back(&word);
        if (words.empty())
            continue;
        ++textPages;
        const std::vector<Words> rows = RowsOf(words);
        const double height = pages[p].size.height();
        QSet<QString> keys;
        const auto consider = [&](const Words& row, QChar band) {
            const QString key = band + RunningKey(RowText(row, UsualHeight(row)));
            candidates[p].push_back({key, row});
            if (!keys.contains(key)) {
                keys.insert(key);
                ++pagesWith[key];
            }
        };
        for (size_t r = 0; r < rows.size() && r < size_t(kRunningRows); ++r)
            if (BoundsOf(rows[r]).bottom() <= kRunningBand * height)
                consider(rows[r], u't');
        for (size_t r = 0; r < rows.size() && r < size_t(kRunningRows); ++r) {
            const Words& row = rows[rows.size() - 1 - r];
            if (BoundsOf(row).top() >= (1 - kRunningBand) * height)
                consider(row, u'b');
        }
    }
    QSet<const PdfWord*> running;
    for (const std::vector<Candidate>& page : candidates) {
        for (const Candidate& candidate : page) {
            // On most pages: more than about half of those with text, and at least two.
            const int count = pagesWith.value(candidate.key);
            if (count >= 2 && 2 * count + 1 >= textPages)
                for (const PdfWord* word : candidate.words)
                    running.insert(word);
        }
    }
    return running;
}

// How far apart the lines of a column usually are, in their height.
double UsualLineGap(const std::vector<Line>& lines)
{
    std::vector<double> gaps;
    for (size_t i = 1; i < lines.size(); ++i) {
        const Line& above = lines[i - 1];
        const Line& below = lines[i];
        if (below.page != above.page || below.columnId != above.columnId || below.box.top() < above.box.top())
            continue;
        gaps.push_back((below.box.top() - above.box.bottom()) / std::max(above.height, below.height));
    }
    return Median(std::move(gaps));
}

bool StartsParagraph(const Line& above, const Line& below, double usualGap)
{
    const double height = std::max(above.height, below.height);
    if (std::abs(above.height - below.height) > kSizeChange * height)
        return true;
    if (below.box.left() - below.column.left() > kIndent * below.height)
        return true;
    const double shortBy = std::max(kShortLine * above.height, kShortLineShare * above.column.width());
    if (above.column.right() - above.box.right() > shortBy)
        return true;
    if (below.page == above.page && below.columnId == above.columnId &&
        (below.box.top() - above.box.bottom()) / height > usualGap + kParagraphGap)
        return true;
    return false;
}

// Appends the next line of a paragraph: a hyphenated word joined again, CJK without a space.
void Continue(QString& paragraph, const QString& line)
{
    const char32_t last = LastCodePoint(paragraph);
    const char32_t next = FirstCodePoint(line);
    if (IsLineEndHyphen(last) && paragraph.size() >= 2 && paragraph[paragraph.size() - 2].isLetter()) {
        // A soft hyphen always goes; a hard one stays before a capital ("Jean-Paul").
        if (QChar::isLower(next) || last == 0x00ad)
            paragraph.chop(1);
        paragraph += line;
        return;
    }
    if (!IsCjk(last) && !IsCjk(next))
        paragraph += u' ';
    paragraph += line;
}

QStringList Paragraphs(const std::vector<Line>& lines)
{
    const double usualGap = UsualLineGap(lines);
    QStringList paragraphs;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i == 0 || StartsParagraph(lines[i - 1], lines[i], usualGap))
            paragraphs.append(lines[i].text);
        else
            Continue(paragraphs.last(), lines[i].text);
    }
    return paragraphs;
}

} // namespace

std::vector<ReflowPart> ReflowPdfText(const std::vector<PdfPageWords>& pages)
{
    const QSet<const PdfWord*> running = RunningWords(pages);
    std::vector<ReflowPart> parts;
    std::vector<Line> lines;
    const auto endText = [&] {
        if (lines.empty())
            return;
        ReflowPart part;
        part.paragraphs = Paragraphs(lines);
        parts.push_back(std::move(part));
        lines.clear();
    };
    int columns = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
        Words words;
        bool anyText = false;
        for (const PdfWord& word : pages[p].words) {
            if (word.text.trimmed().isEmpty() || !word.box.isValid() || !std::isfinite(word.box.left()) ||
                !std::isfinite(word.box.top()) || !std::isfinite(word.box.right()) ||
                !std::isfinite(word.box.bottom()))
                continue;
            anyText = true;
            if (!running.contains(&word))
                words.push_back(&word);
        }
        if (!anyText) {
            endText();
            ReflowPart part;
            part.drawnPage = int(p);
            parts.push_back(std::move(part));
            continue;
        }
        PageReader reader(int(p), UsualHeight(words), columns, lines);
        reader.Read(words, BoundsOf(words), ++columns);
    }
    endText();
    return parts;
}
