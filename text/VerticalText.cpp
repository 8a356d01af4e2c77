// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/VerticalText.h"

#include <QString>
#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// Splits a line into pieces that stand upright, lie turned or share a cell, and tells from small
// tables how a single character behaves in vertical text. The reader walks the line from piece to
// piece and remembers where a turned Latin run ends, so the run is scanned only once. Horizontal
// text takes the same path and comes out as upright characters and tabs. An unpaired surrogate
// counts as a character of its own.
char32_t CodePointAt(QStringView line, qsizetype i, qsizetype& length)
{
    const QChar unit = line[i];
    if (unit.isHighSurrogate() && i + 1 < line.size() && line[i + 1].isLowSurrogate()) {
        length = 2;
        return QChar::surrogateToUcs4(unit, line[i + 1]);
    }
    length = 1;
    return unit.unicode();
}

bool IsAsciiDigit(char32_t character)
{
    return character >= U'0' && character <= U'9';
}

constexpr std::pair<char32_t, char32_t> kVerticalForms[] = {
    {U'，', U'︐'}, {U'、', U'︑'}, {U'。', U'︒'}, {U'：', U'︓'}, {U'；', U'︔'}, {U'！', U'︕'},
    {U'？', U'︖'}, {U'〖', U'︗'}, {U'〗', U'︘'}, {U'…', U'︙'},  {U'‥', U'︰'},  {U'—', U'︱'},
    {U'―', U'︱'},  {U'–', U'︲'},  {U'（', U'︵'}, {U'）', U'︶'}, {U'｛', U'︷'}, {U'｝', U'︸'},
    {U'〔', U'︹'}, {U'〕', U'︺'}, {U'【', U'︻'}, {U'】', U'︼'}, {U'《', U'︽'}, {U'》', U'︾'},
    {U'〈', U'︿'}, {U'〉', U'﹀'}, {U'「', U'﹁'}, {U'」', U'﹂'}, {U'『', U'﹃'}, {U'』', U'﹄'},
    {U'［', U'﹇'}, {U'］', U'﹈'}, {U'＿', U'︳'},
};

constexpr char32_t kUpperRight[] = {
    U'、', U'。', U'，', U'．', U'ぁ', U'ぃ', U'ぅ', U'ぇ', U'ぉ', U'っ', U'ゃ', U'ゅ', U'ょ', U'ゎ', U'ゕ',
    U'ゖ', U'ァ', U'ィ', U'ゥ', U'ェ', U'ォ', U'ッ', U'ャ', U'ュ', U'ョ', U'ヮ', U'ヵ', U'ヶ', U'ㇰ', U'ㇱ',
    U'ㇲ', U'ㇳ', U'ㇴ', U'ㇵ', U'ㇶ', U'ㇷ', U'ㇸ', U'ㇹ', U'ㇺ', U'ㇻ', U'ㇼ', U'ㇽ', U'ㇾ', U'ㇿ',
};

constexpr char32_t kRotated[] = {U'ー', U'〜', U'～', U'─', U'━', U'‐', U'－', U'＝', U'→', U'←'};

} // namespace

bool IsTurnedInVertical(char32_t character)
{
    // Starts at 0x21 to leave out the space, which ends a Latin run and is handled by
    // LinePieceReader::Next.
    if (character >= 0x21 && character <= 0x7E)
        return true;
    // Latin-1 letters and Latin Extended-A and -B; × and ÷ are full-width symbols in Japanese text.
    return character >= 0xC0 && character <= 0x24F && character != 0xD7 && character != 0xF7;
}

bool IsUpperRightInVertical(char32_t character)
{
    return std::find(std::begin(kUpperRight), std::end(kUpperRight), character) != std::end(kUpperRight);
}

char32_t VerticalPresentationForm(char32_t character)
{
    for (const auto& [from, to] : kVerticalForms)
        if (from == character)
            return to;
    return 0;
}

bool IsRotatedWithoutVerticalForm(char32_t character)
{
    // Punctuation that has a vertical form only to sit differently in its cell stays upright.
    constexpr char32_t kUpright[] = {U'，', U'、', U'。', U'：', U'；', U'！', U'？', U'＿'};
    // These characters are in kVerticalForms, so without this test the lookup below would have
    // them turned.
    if (std::find(std::begin(kUpright), std::end(kUpright), character) != std::end(kUpright))
        return false;
    return VerticalPresentationForm(character) != 0 ||
           std::find(std::begin(kRotated), std::end(kRotated), character) != std::end(kRotated);
}

LinePieceReader::LinePieceReader(QStringView line, bool vertical) : m_line(line), m_vertical(vertical)
{
}

LinePiece LinePieceReader::Next()
{
    const qsizetype start = m_position;
    qsizetype length = 0;
    const char32_t character = CodePointAt(m_line, start, length);
    if (character == U'\t') {
        m_position += 1;
        return {start, 1, PieceKind::Tab};
    }
    // Inside a run already found to be turned. Without this, "123" would give a turned 1 and then,
    // scanned afresh from the 2, an upright pair 23.
    if (start < m_turnedEnd) {
        m_position += length;
        return {start, length, PieceKind::Turned};
    }
    if (!m_vertical || !IsTurnedInVertical(character)) {
        // A space in vertical text takes its own width along the column, like a turned letter.
        const bool turnedSpace = m_vertical && character == U' ';
        m_position += length;
        return {start, length, turnedSpace ? PieceKind::Turned : PieceKind::Upright};
    }
    // A Latin run: upright when it is one or two digits only, turned otherwise.
    qsizetype end = start;
    bool digitsOnly = true;
    while (end < m_line.size()) {
        qsizetype runLength = 0;
        const char32_t next = CodePointAt(m_line, end, runLength);
        if (!IsTurnedInVertical(next))
            break;
        digitsOnly = digitsOnly && IsAsciiDigit(next);
        end += runLength;
    }
    // Lengths are in units, and a digit is one unit. "7" and "12" become one upright piece, while
    // "2024" and "A4" are turned.
    if (digitsOnly && end - start <= 2) {
        m_position = end;
        return {start, end - start, PieceKind::UprightPair};
    }
    // Only the first character is returned now; the following calls hand out the rest one by one
    // up to this end.
    m_turnedEnd = end;
    m_position += length;
    return {start, length, PieceKind::Turned};
}
