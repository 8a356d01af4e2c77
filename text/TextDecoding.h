// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decoding a text file's bytes and splitting them into lines, as the paginator reads them.
//
// The rules, in order:
// 1. Bytes that begin with a UTF-16 byte-order mark (FF FE little endian, FE FF big endian) are
//    UTF-16 in that order, the mark skipped; neither can begin valid UTF-8.
// 2. UTF-16 without a mark, told by its zero bytes (the high bytes of line feeds, spaces, digits
//    and Latin letters): the order whose line feed (0A 00 little endian, 00 0A big endian)
//    occurs and the other's does not; in a text without line feeds, the order in which every
//    zero byte is a high byte. Taken only when the bytes read so are a text: an even count, no
//    U+0000, no control character but tab, line feed, form feed and carriage return, no lone
//    surrogate.
// 3. Valid UTF-8 is UTF-8 (a leading byte-order mark is skipped).
// 4. Bytes that are all Shift_JIS in its Windows form (code page 932) are Shift_JIS.
// 5. What none of these fits: a text that is UTF-8, or Shift_JIS, but for a few bad bytes is
//    read so; anything else in the encoding the charset detector (CharsetDetector.h) names.
//    When the detector cannot tell, or names one that this build cannot decode, Shift_JIS as
//    before. Each of these is a guess, and says so when it may well be wrong (doubtful): the
//    text had bad bytes, the detector could not tell or had few bytes outside ASCII to go on.
// A CR LF pair or a lone LF ends a line and is not part of it; a lone CR is an ordinary
// character. A last line without a terminator is still a line; the empty text has no lines.

#include <QByteArray>
#include <QString>
#include <QStringList>

enum class TextEncoding { Utf8, ShiftJis, Latin1, Utf16LittleEndian, Utf16BigEndian, Other };

struct DecodedText {
    QString text;
    TextEncoding encoding = TextEncoding::Utf8;
    QString otherName;     // the encoding's name with Other (as the detector or the user named it)
    bool doubtful = false; // the encoding is a guess that may be wrong
};

// A UTF-16 text cut off in the middle of a character, or with a lone surrogate, keeps the rest
// and shows U+FFFD there. Latin1 is only reported when no Shift_JIS decoder is available (Qt
// built without ICU): the bytes are then kept one character each rather than refused.
DecodedText DecodeTextBytes(const QByteArray& bytes);

// The bytes read in the encoding named (a name Qt's converters know: "UTF-8", "Shift_JIS",
// "ISO-8859-15", "EUC-JP", "UTF-16LE", ...; see TextEncodingKnown), none of the rules asked; a
// leading byte-order mark of a Unicode encoding is skipped. Reported as Other with that name,
// doubtful when some bytes are not of that encoding (they show as U+FFFD). An empty name reads as
// DecodeTextBytes above.
DecodedText DecodeTextBytes(const QByteArray& bytes, const QString& encodingName);

// True when encodingName names an encoding this build can decode.
bool TextEncodingKnown(const QString& encodingName);

// The name a user knows the decoded text's encoding by ("UTF-8", "Shift_JIS", "UTF-16LE", ...).
QString TextEncodingName(const DecodedText& decoded);

// True when this build of Qt can decode code page 932.
bool ShiftJisAvailable();

QStringList SplitTextLines(const QString& text);
