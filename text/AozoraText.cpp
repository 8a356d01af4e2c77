// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/AozoraText.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>

#include "text/Gaiji.h"

namespace {

constexpr QChar kNoteOpen = u'［';
constexpr QChar kNoteClose = u'］';
constexpr QChar kNoteMark = u'＃';
constexpr QChar kGaijiMark = u'※';
constexpr QChar kRubyOpen = u'《';
constexpr QChar kRubyClose = u'》';
constexpr QChar kRubyBase = u'｜';

const QString& ExplanationHeading()
{
    static const QString heading = QStringLiteral("【テキスト中に現れる記号について】");
    return heading;
}

bool IsPageBreakNote(QStringView body)
{
    static const std::array<QString, 4> breaks = {QStringLiteral("改ページ"), QStringLiteral("改丁"),
                                                  QStringLiteral("改段"), QStringLiteral("改見開き")};
    const QStringView trimmed = body.trimmed();
    for (const QString& note : breaks)
        if (trimmed == note)
            return true;
    return false;
}

// A note is a few words; a ［＃ with no ］ this far on is no note. It bounds the work a line full
// of unclosed notes takes.
constexpr qsizetype kLongestNote = 256;

// Where the ］ closing the note that opens at start (its ［) lies; -1 when not on this line.
// What a note quotes in 「」 may hold brackets of its own (a ［, a gaiji note); a bracket outside
// the quotes nests.
qsizetype NoteEnd(QStringView line, qsizetype start)
{
    int depth = 0;
    int quotes = 0;
    const qsizetype end = std::min(line.size(), start + kLongestNote);
    for (qsizetype i = start; i < end; ++i) {
        const QChar unit = line[i];
        if (unit == u'「')
            ++quotes;
        else if (unit == u'」' && quotes > 0)
            --quotes;
        else if (quotes > 0)
            continue;
        else if (unit == kNoteOpen)
            ++depth;
        else if (unit == kNoteClose && --depth == 0)
            return i;
    }
    return -1;
}

// The next place of one character from a position on, for positions asked in rising order:
// each unit of the line is looked at once, however often it is asked.
class NextOf {
public:
    NextOf(QStringView line, QChar character) : m_line(line), m_character(character) {}
    qsizetype From(qsizetype position)
    {
        // None found before means none later; one found at or after position still holds.
        if (m_at == -1 || m_at >= position)
            return m_at;
        m_at = m_line.indexOf(m_character, position);
        return m_at;
    }

private:
    QStringView m_line;
    QChar m_character;
    qsizetype m_at = -2; // not looked for yet
};

bool NoteStartsAt(QStringView line, qsizetype i)
{
    return i + 1 < line.size() && line[i] == kNoteOpen && line[i + 1] == kNoteMark;
}

// One line's pieces: text and the page breaks between them.
class LineReader {
public:
    LineReader(TextFlow& flow, RubyMode ruby) : m_flow(flow), m_ruby(ruby) {}

    void Read(QStringView line)
    {
        m_anyMarkup = false;
        const QString out = Translate(line, true);
        if (!out.isEmpty() || !m_anyMarkup)
            m_flow.lines.append(out);
    }

private:
    // The text that line marks up; page breaks (only where breaks is set) go to the flow.
    QString Translate(QStringView line, bool breaks)
    {
        QString out;
        out.reserve(line.size());
        NextOf rubyAfterBase(line, kRubyOpen);
        NextOf closeAfterBase(line, kRubyClose);
        NextOf closeAfterRuby(line, kRubyClose);
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar unit = line[i];
            if (unit == kGaijiMark && NoteStartsAt(line, i + 1)) {
                const qsizetype end = NoteEnd(line, i + 1);
                if (end >= 0) {
                    const QString character = GaijiCharacter(line.mid(i + 3, end - i - 3));
                    out += character.isEmpty() ? QString(kGaijiMark) : character;
                    i = end;
                    continue;
                }
            }
            if (NoteStartsAt(line, i)) {
                const qsizetype end = NoteEnd(line, i);
                if (end >= 0) {
                    m_anyMarkup = true;
                    if (breaks && IsPageBreakNote(line.mid(i + 2, end - i - 2))) {
                        if (!out.isEmpty())
                            m_flow.lines.append(out);
                        out.clear();
                        m_flow.BreakPage();
                    }
                    i = end;
                    continue;
                }
            }
            if (unit == kRubyBase) {
                const qsizetype open = rubyAfterBase.From(i + 1);
                if (open >= 0 && closeAfterBase.From(open + 1) >= 0)
                    continue;
            }
            if (unit == kRubyOpen) {
                const qsizetype close = closeAfterRuby.From(i + 1);
                if (close >= 0) {
                    m_anyMarkup = true;
                    if (m_ruby == RubyMode::Keep)
                        out += u'（' + Translate(line.mid(i + 1, close - i - 1), false) + u'）';
                    i = close;
                    continue;
                }
            }
            out += unit;
        }
        return out;
    }

    TextFlow& m_flow;
    RubyMode m_ruby;
    bool m_anyMarkup = false;
};

bool IsRule(const QString& line)
{
    static const QRegularExpression rule(QStringLiteral("^-{10,}\\s*$"));
    return rule.match(line).hasMatch();
}

// The lines [first, end) of the markup's explanation, or an empty range.
std::pair<qsizetype, qsizetype> ExplanationBlock(const QStringList& lines)
{
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (!IsRule(lines[i]))
            continue;
        if (!lines[i + 1].contains(ExplanationHeading()))
            return {0, 0};
        for (qsizetype end = i + 2; end < lines.size(); ++end)
            if (IsRule(lines[end]))
                return {i, end + 1};
        return {0, 0};
    }
    return {0, 0};
}

} // namespace

bool HasAozoraMarkup(QStringView text)
{
    if (text.contains(QStringLiteral("［＃")) || text.contains(ExplanationHeading()))
        return true;
    static const QRegularExpression ruby(QStringLiteral("《[^《》\\n]+》"));
    return ruby.match(text.toString()).hasMatch();
}

TextFlow ReadAozoraText(const QStringList& lines, RubyMode ruby)
{
    TextFlow flow;
    flow.lines.reserve(lines.size());
    const auto [skipFrom, skipTo] = ExplanationBlock(lines);
    LineReader reader(flow, ruby);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i >= skipFrom && i < skipTo)
            continue;
        reader.Read(lines[i]);
    }
    return flow;
}
