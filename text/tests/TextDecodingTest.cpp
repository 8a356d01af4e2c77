// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "text/TextDecoding.h"

namespace {

QByteArray Bytes(std::initializer_list<unsigned char> values)
{
    QByteArray bytes;
    for (unsigned char value : values)
        bytes.append(char(value));
    return bytes;
}

// "あ漢ｱ～\" and a line feed, in code page 932.
const QByteArray kShiftJisSample = Bytes({0x82, 0xA0, 0x8A, 0xBF, 0xB1, 0x81, 0x60, 0x5C, 0x0A});
const QString kSampleText = QString::fromUtf8("あ漢ｱ\uFF5E\\\n");

TEST(TextDecoding, ValidUtf8IsReadAsUtf8)
{
    const DecodedText decoded = DecodeTextBytes(kSampleText.toUtf8());
    EXPECT_EQ(decoded.encoding, TextEncoding::Utf8);
    EXPECT_EQ(decoded.text, kSampleText);
}

TEST(TextDecoding, LeadingByteOrderMarkIsSkippedOnlyAtTheStart)
{
    const QByteArray bom("\xEF\xBB\xBF");
    const DecodedText decoded = DecodeTextBytes(bom + "a" + bom);
    EXPECT_EQ(decoded.encoding, TextEncoding::Utf8);
    EXPECT_EQ(decoded.text, QString::fromUtf8("a\uFEFF"));
}

TEST(TextDecoding, ShiftJisAsCodePage932)
{
    ASSERT_TRUE(ShiftJisAvailable()) << "Qt was built without ICU";
    const DecodedText decoded = DecodeTextBytes(kShiftJisSample);
    EXPECT_EQ(decoded.encoding, TextEncoding::ShiftJis);
    // 0x5C stays a backslash and 0x8160 is the full-width tilde, as Windows maps them.
    EXPECT_EQ(decoded.text, kSampleText);
}

TEST(TextDecoding, Utf8CutOffAtTheEndIsNotUtf8)
{
    // "あ" without its last byte: not UTF-8, so the bytes are taken as Shift_JIS.
    EXPECT_EQ(DecodeTextBytes(Bytes({'a', 0xE3, 0x81})).encoding, TextEncoding::ShiftJis);
}

QByteArray Utf16(const QString& text, bool littleEndian)
{
    QByteArray bytes = littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        bytes.append(littleEndian ? low : high);
        bytes.append(littleEndian ? high : low);
    }
    return bytes;
}

class TextDecodingUtf16 : public testing::TestWithParam<bool> {};

TEST_P(TextDecodingUtf16, AByteOrderMarkMeansUtf16InThatOrder)
{
    // Beyond the first plane too: a surrogate pair.
    const QString text = kSampleText + QString::fromUtf8("a\tb\r\n\U0001F600");
    const DecodedText decoded = DecodeTextBytes(Utf16(text, GetParam()));
    EXPECT_EQ(decoded.encoding, GetParam() ? TextEncoding::Utf16LittleEndian : TextEncoding::Utf16BigEndian);
    EXPECT_EQ(decoded.text, text);
    EXPECT_EQ(SplitTextLines(decoded.text), QStringList({"あ漢ｱ\uFF5E\\", "a\tb", "\U0001F600"}));
}

TEST_P(TextDecodingUtf16, OnlyTheFirstMarkIsSkipped)
{
    const QString text = QString(QChar(0xFEFF)) + "a";
    EXPECT_EQ(DecodeTextBytes(Utf16(text, GetParam())).text, text);
}

TEST_P(TextDecodingUtf16, AnOddLastByteShowsAReplacementCharacter)
{
    const DecodedText decoded = DecodeTextBytes(Utf16("ab", GetParam()) + 'c');
    EXPECT_EQ(decoded.text, QString::fromUtf8("ab\uFFFD"));
}

TEST_P(TextDecodingUtf16, AMarkAloneIsEmptyText)
{
    EXPECT_TRUE(DecodeTextBytes(Utf16(QString(), GetParam())).text.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, TextDecodingUtf16, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "LittleEndian" : "BigEndian";
                         });

TEST(TextDecoding, OneByteOfAMarkIsNoMark)
{
    ASSERT_TRUE(ShiftJisAvailable()) << "Qt was built without ICU";
    // A lone 0xFF is no UTF-8 and no UTF-16 mark: read as Shift_JIS as before.
    EXPECT_EQ(DecodeTextBytes(Bytes({0xFF, 'a'})).encoding, TextEncoding::ShiftJis);
    EXPECT_EQ(DecodeTextBytes(Bytes({0xFE, 'a', 'b'})).encoding, TextEncoding::ShiftJis);
}

TEST(TextDecoding, EmptyBytesAreEmptyText)
{
    EXPECT_TRUE(DecodeTextBytes(QByteArray()).text.isEmpty());
}

struct SplitCase {
    const char* name;
    const char* text;
    QStringList lines;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const SplitCase& c, std::ostream* out)
{
    *out << c.name;
}

class SplitTextLinesTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTextLinesTest, Lines)
{
    EXPECT_EQ(SplitTextLines(QString::fromUtf8(GetParam().text)), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Terminators, SplitTextLinesTest,
                         ::testing::Values(SplitCase{"Empty", "", {}},
                                           SplitCase{"OneLineNoTerminator", "abc", {"abc"}},
                                           SplitCase{"OneLineWithLf", "abc\n", {"abc"}},
                                           SplitCase{"CrLfAndLfMixed", "a\r\nb\nc", {"a", "b", "c"}},
                                           SplitCase{"EmptyLinesKept", "\n\r\n\n", {"", "", ""}},
                                           SplitCase{"LoneCrIsACharacter", "a\rb\r\n", {"a\rb"}},
                                           SplitCase{"CrBeforeCrLfStays", "a\r\r\n", {"a\r"}},
                                           SplitCase{"TrailingEmptyLine", "a\n\n", {"a", ""}}),
                         [](const ::testing::TestParamInfo<SplitCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
