// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decoding a text file's bytes and splitting them into lines, as the paginator reads them.
//
// Bytes that begin with a UTF-16 byte-order mark (FF FE little endian, FE FF big endian) are read
// as UTF-16 in that order, the mark skipped; neither can begin valid UTF-8. Other bytes that are
// valid UTF-8 are read as UTF-8 (a leading byte-order mark is skipped); any other bytes are read
// as Shift_JIS in its Windows form (code page 932). A CR LF pair or a lone LF ends a line and is
// not part of it; a lone CR is an ordinary character. A last line without a terminator is still
// a line; the empty text has no lines at all.

#include <QByteArray>
#include <QString>
#include <QStringList>

enum class TextEncoding { Utf8, ShiftJis, Latin1, Utf16LittleEndian, Utf16BigEndian };

struct DecodedText {
    QString text;
    TextEncoding encoding = TextEncoding::Utf8;
};

// A UTF-16 text cut off in the middle of a character, or with a lone surrogate, keeps the rest
// and shows U+FFFD there. Latin1 is only reported when no Shift_JIS decoder is available (Qt
// built without ICU): the bytes are then kept one character each rather than refused.
DecodedText DecodeTextBytes(const QByteArray& bytes);

// True when this build of Qt can decode code page 932.
bool ShiftJisAvailable();

QStringList SplitTextLines(const QString& text);
