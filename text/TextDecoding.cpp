// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TextDecoding.h"

#include <QStringDecoder>
#include <algorithm>
#include <cstring>
#include <optional>

#include "text/CharsetDetector.h"

namespace {

// ICU knows code page 932 under these names; the first one found is used.
constexpr const char* kShiftJisNames[] = {"windows-31j", "cp932", "Shift_JIS"};

// A text with bad bytes is still read in an encoding when the characters that encoding reads
// well are at least this many, and this many times the bad ones.
constexpr qsizetype kFewestGoodCharacters = 16;
constexpr qsizetype kGoodPerBadCharacter = 16;
// The detector judges by the bytes outside ASCII; on fewer than this its answer is a guess.
constexpr qsizetype kConfidentNonAsciiBytes = 64;

DecodedText Decoded(QString text, TextEncoding encoding, QString otherName = {}, bool doubtful = false)
{
    DecodedText decoded;
    decoded.text = std::move(text);
    decoded.encoding = encoding;
    decoded.otherName = std::move(otherName);
    decoded.doubtful = doubtful;
    return decoded;
}

// The first of kShiftJisNames this build knows; null when none. The decoder is made where it is
// used: a moved ICU decoder no longer counts its errors (hasError stays false).
const char* ShiftJisDecoderName()
{
    for (const char* name : kShiftJisNames) {
        if (QStringDecoder(name, QStringConverter::Flag::Stateless).isValid())
            return name;
    }
    return nullptr;
}

bool IsShiftJisName(const QByteArray& name)
{
    return std::any_of(std::begin(kShiftJisNames), std::end(kShiftJisNames),
                       [&name](const char* known) { return name.compare(known, Qt::CaseInsensitive) == 0; });
}

// A character a text holds: no U+0000, no control character but tab, line feed, form feed and
// carriage return.
bool IsTextUnit(char16_t unit)
{
    if (unit < 0x20)
        return unit == u'\t' || unit == u'\n' || unit == u'\f' || unit == u'\r';
    return unit < 0x7F || unit > 0x9F;
}

// UTF-16 without a byte-order mark, as TextDecoding.h's rule 2 tells it.
std::optional<QStringConverter::Encoding> Utf16OrderByZeroBytes(const QByteArray& bytes)
{
    const qsizetype size = bytes.size();
    if (size < 2 || size % 2 != 0 || !std::memchr(bytes.constData(), 0, std::size_t(size)))
        return std::nullopt;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    qsizetype zerosFirst = 0;
    qsizetype zerosSecond = 0;
    qsizetype lineFeedsLittle = 0;
    qsizetype lineFeedsBig = 0;
    for (qsizetype i = 0; i < size; i += 2) {
        zerosFirst += data[i] == 0;
        zerosSecond += data[i + 1] == 0;
        lineFeedsLittle += data[i] == 0x0A && data[i + 1] == 0;
        lineFeedsBig += data[i] == 0 && data[i + 1] == 0x0A;
    }
    bool little = false;
    if (lineFeedsLittle > 0 && lineFeedsBig == 0)
        little = true;
    else if (lineFeedsBig > 0 && lineFeedsLittle == 0)
        little = false;
    else if (lineFeedsLittle == 0 && lineFeedsBig == 0 && (zerosFirst == 0) != (zerosSecond == 0))
        little = zerosFirst == 0;
    else
        return std::nullopt;
    for (qsizetype i = 0; i < size; i += 2) {
        const char16_t unit =
            little ? char16_t(data[i] | data[i + 1] << 8) : char16_t(data[i] << 8 | data[i + 1]);
        if (!IsTextUnit(unit))
            return std::nullopt;
    }
    return little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
}

struct Readability {
    qsizetype good = 0;
    qsizetype bad = 0;
    bool Mostly() const { return good >= kFewestGoodCharacters && good >= kGoodPerBadCharacter * bad; }
};

// UTF-8 read with bad bytes: the characters beyond ASCII against the replacement characters.
Readability Utf8Readability(const QString& text)
{
    Readability counts;
    for (const QChar c : text) {
        if (c.unicode() == 0xFFFD)
            ++counts.bad;
        else if (c.unicode() >= 0x80 && !c.isLowSurrogate())
            ++counts.good;
    }
    return counts;
}

// Shift_JIS read with bad bytes: its kana, which every Japanese text is full of and other
// encodings' bytes hardly ever give, against what the decoder could not read.
Readability ShiftJisReadability(const QString& text)
{
    Readability counts;
    for (const QChar c : text) {
        if (c.unicode() == 0xFFFD || c.unicode() == 0x001A)
            ++counts.bad;
        else if (c.unicode() >= 0x3041 && c.unicode() <= 0x30FF)
            ++counts.good;
    }
    return counts;
}

qsizetype NonAsciiBytes(const QByteArray& bytes)
{
    return std::count_if(bytes.cbegin(), bytes.cend(), [](char byte) { return (byte & 0x80) != 0; });
}

// Rule 5: bytes that are neither UTF-16, UTF-8 nor Shift_JIS.
DecodedText Guess(const QByteArray& bytes, QString utf8Text, QString shiftJisText)
{
    if (Utf8Readability(utf8Text).Mostly())
        return Decoded(std::move(utf8Text), TextEncoding::Utf8, {}, true);
    if (ShiftJisReadability(shiftJisText).Mostly())
        return Decoded(std::move(shiftJisText), TextEncoding::ShiftJis, {}, true);
    const QByteArray name = DetectCharset(bytes);
    if (!name.isEmpty() && !IsShiftJisName(name)) {
        QStringDecoder decoder(name.constData(), QStringConverter::Flag::Stateless);
        if (decoder.isValid()) {
            QString text = decoder.decode(bytes);
            const bool doubtful = decoder.hasError() || NonAsciiBytes(bytes) < kConfidentNonAsciiBytes;
            return Decoded(std::move(text), TextEncoding::Other, QString::fromLatin1(name), doubtful);
        }
    }
    return Decoded(std::move(shiftJisText), TextEncoding::ShiftJis, {}, true);
}

} // namespace

bool ShiftJisAvailable()
{
    return ShiftJisDecoderName() != nullptr;
}

DecodedText DecodeTextBytes(const QByteArray& bytes)
{
    const bool littleEndian = bytes.startsWith("\xFF\xFE");
    if (littleEndian || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(littleEndian ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                             QStringConverter::Flag::Stateless);
        // The decoder skips the mark itself, and only the first one, as for UTF-8.
        return Decoded(utf16.decode(bytes),
                       littleEndian ? TextEncoding::Utf16LittleEndian : TextEncoding::Utf16BigEndian);
    }
    if (const std::optional<QStringConverter::Encoding> order = Utf16OrderByZeroBytes(bytes)) {
        QStringDecoder utf16(*order, QStringConverter::Flag::Stateless);
        QString text = utf16.decode(bytes);
        if (!utf16.hasError())
            return Decoded(std::move(text), *order == QStringConverter::Utf16LE
                                                ? TextEncoding::Utf16LittleEndian
                                                : TextEncoding::Utf16BigEndian);
    }
    // Stateless, so that a sequence cut off at the end counts as an error too.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return Decoded(std::move(text), TextEncoding::Utf8);

    const char* shiftJisName = ShiftJisDecoderName();
    if (!shiftJisName)
        return Decoded(QString::fromLatin1(bytes), TextEncoding::Latin1);
    QStringDecoder shiftJis(shiftJisName, QStringConverter::Flag::Stateless);
    QString shiftJisText = shiftJis.decode(bytes);
    if (!shiftJis.hasError())
        return Decoded(std::move(shiftJisText), TextEncoding::ShiftJis);
    return Guess(bytes, std::move(text), std::move(shiftJisText));
}

DecodedText DecodeTextBytes(const QByteArray& bytes, const QString& encodingName)
{
    if (encodingName.isEmpty())
        return DecodeTextBytes(bytes);
    QStringDecoder decoder(encodingName.toLatin1().constData(), QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        return DecodeTextBytes(bytes);
    QString text = decoder.decode(bytes);
    return Decoded(std::move(text), TextEncoding::Other, encodingName, decoder.hasError());
}

bool TextEncodingKnown(const QString& encodingName)
{
    const bool ascii = std::all_of(encodingName.cbegin(), encodingName.cend(),
                                   [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7F; });
    if (encodingName.isEmpty() || !ascii)
        return false;
    return QStringDecoder(encodingName.toLatin1().constData()).isValid();
}

QString TextEncodingName(const DecodedText& decoded)
{
    switch (decoded.encoding) {
    case TextEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case TextEncoding::ShiftJis:
        return QStringLiteral("Shift_JIS");
    case TextEncoding::Latin1:
        return QStringLiteral("ISO-8859-1");
    case TextEncoding::Utf16LittleEndian:
        return QStringLiteral("UTF-16LE");
    case TextEncoding::Utf16BigEndian:
        return QStringLiteral("UTF-16BE");
    case TextEncoding::Other:
        break;
    }
    return decoded.otherName;
}

QStringList SplitTextLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    while (start < size) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0) {
            lines.append(text.mid(start));
            break;
        }
        qsizetype lineEnd = end;
        if (lineEnd > start && text.at(lineEnd - 1) == u'\r')
            --lineEnd;
        lines.append(text.mid(start, lineEnd - start));
        start = end + 1;
    }
    return lines;
}
