// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TextDecoding.h"

#include <QStringDecoder>

namespace {

// ICU knows code page 932 under these names; the first one found is used.
constexpr const char* kShiftJisNames[] = {"windows-31j", "cp932", "Shift_JIS"};

QStringDecoder MakeShiftJisDecoder()
{
    for (const char* name : kShiftJisNames) {
        QStringDecoder decoder(name, QStringConverter::Flag::Stateless);
        if (decoder.isValid())
            return decoder;
    }
    return QStringDecoder();
}

} // namespace

bool ShiftJisAvailable()
{
    return MakeShiftJisDecoder().isValid();
}

DecodedText DecodeTextBytes(const QByteArray& bytes)
{
    const bool littleEndian = bytes.startsWith("\xFF\xFE");
    if (littleEndian || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(littleEndian ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                             QStringConverter::Flag::Stateless);
        // The decoder skips the mark itself, and only the first one, as for UTF-8.
        return {utf16.decode(bytes),
                littleEndian ? TextEncoding::Utf16LittleEndian : TextEncoding::Utf16BigEndian};
    }
    // Stateless, so that a sequence cut off at the end counts as an error too.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return {std::move(text), TextEncoding::Utf8};

    QStringDecoder shiftJis = MakeShiftJisDecoder();
    if (shiftJis.isValid())
        return {shiftJis.decode(bytes), TextEncoding::ShiftJis};
    return {QString::fromLatin1(bytes), TextEncoding::Latin1};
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
