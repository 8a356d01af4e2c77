// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QStringDecoder>
#include <QStringEncoder>
#include <random>

#include "text/TextDecoding.h"

namespace {

// Checks how raw bytes become text: which encoding is chosen, what the text reads as, whether the
// result is marked doubtful, and how it is split into lines. Most tests encode a known string,
// pass the bytes to DecodeTextBytes and compare the outcome with the original. A reference decoder
// with three fixed rules serves two purposes: whatever it reads without error must decode the same
// way, and the samples for encoding detection must be ones it fails on. Several tests first assert
// that Shift_JIS is available, since they depend on that converter.
QByteArray Bytes(std::initializer_list<unsigned char> values)
{
    QByteArray bytes;
    for (unsigned char value : values)
        bytes.append(char(value));
    return bytes;
}

// "あ漢ｱ～\" and a line feed, in code page 932.
const QByteArray kShiftJisSample = Bytes({0x82, 0xA0, 0x8A, 0xBF, 0xB1, 0x81, 0x60, 0x5C, 0x0A});
// The escape pins the full-width tilde, which is easily confused on screen with the wave dash
// U+301C.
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
    // The same three bytes stand at both ends: the first mark disappears, while the last stays in
    // the text as U+FEFF.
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

// Puts the byte order mark first and then two bytes for each UTF-16 unit. あ is U+3042, so it
// becomes 42 30 in little-endian order and 30 42 in big-endian. A character beyond the first plane
// comes through as its two surrogate units.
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

// The parameter is true for little-endian and false for big-endian.
class TextDecodingUtf16 : public testing::TestWithParam<bool> {};

TEST_P(TextDecodingUtf16, AByteOrderMarkMeansUtf16InThatOrder)
{
    // Beyond the first plane too: a surrogate pair.
    const QString text = kSampleText + QString::fromUtf8("a\tb\r\n\U0001F600");
    const DecodedText decoded = DecodeTextBytes(Utf16(text, GetParam()));
    EXPECT_EQ(decoded.encoding, GetParam() ? TextEncoding::Utf16LittleEndian : TextEncoding::Utf16BigEndian);
    EXPECT_EQ(decoded.text, text);
    // The carriage return before the line feed is dropped with it, and the last line counts
    // although nothing ends it.
    EXPECT_EQ(SplitTextLines(decoded.text), QStringList({"あ漢ｱ\uFF5E\\", "a\tb", "\U0001F600"}));
}

TEST_P(TextDecodingUtf16, OnlyTheFirstMarkIsSkipped)
{
    // The text itself starts with U+FEFF, so the bytes start with two marks and only the one added
    // by Utf16 may go.
    const QString text = QString(QChar(0xFEFF)) + "a";
    EXPECT_EQ(DecodeTextBytes(Utf16(text, GetParam())).text, text);
}

TEST_P(TextDecodingUtf16, AnOddLastByteShowsAReplacementCharacter)
{
    // Two bytes of mark, four of text and one left over: the lone byte cannot form a unit and
    // turns into U+FFFD.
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
    // A lone 0xFF or 0xFE is no UTF-8 and no UTF-16 mark: the byte is no character, the rest stays.
    for (const QByteArray& bytes : {Bytes({0xFF, 'a'}), Bytes({0xFE, 'a', 'b'})}) {
        const DecodedText decoded = DecodeTextBytes(bytes);
        EXPECT_NE(decoded.encoding, TextEncoding::Utf16LittleEndian);
        EXPECT_NE(decoded.encoding, TextEncoding::Utf16BigEndian);
        // Compares only what follows the bad byte, so the test does not depend on what that byte
        // itself turns into.
        EXPECT_TRUE(decoded.text.endsWith(QString::fromLatin1(bytes.mid(1))));
        EXPECT_TRUE(decoded.doubtful);
    }
}

// The rules as they stood before text that none of them fits was recognised: UTF-16 with a mark,
// valid UTF-8, else Shift_JIS. Their results must stay for every text they read without error.
DecodedText ThreeRules(const QByteArray& bytes, bool* clean)
{
    *clean = true;
    // The mark is looked for before UTF-8 is tried; the order matters because the first rule that
    // applies decides.
    const bool little = bytes.startsWith("\xFF\xFE");
    if (little || bytes.startsWith("\xFE\xFF")) {
        // Stateless makes a sequence cut off at the end count as an error instead of being held
        // back for a later call; the UTF-8 and Shift_JIS decoders below rely on this. On this
        // branch the clean flag stays true whatever the decoder meets.
        QStringDecoder utf16(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                             QStringConverter::Flag::Stateless);
        return {
            utf16.decode(bytes), little ? TextEncoding::Utf16LittleEndian : TextEncoding::Utf16BigEndian, {}};
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // UTF-8 is accepted only if the whole input is valid; a single bad sequence sends all the
    // bytes on to Shift_JIS.
    if (!utf8.hasError())
        return {text, TextEncoding::Utf8, {}};
    QStringDecoder shiftJis("windows-31j", QStringConverter::Flag::Stateless);
    text = shiftJis.decode(bytes);
    *clean = !shiftJis.hasError();
    return {text, TextEncoding::ShiftJis, {}};
}

QByteArray Encoded(const char* encoding, const QString& text)
{
    QStringEncoder encoder(encoding);
    // Fails the test with the encoding's name when Qt has no such converter, which would otherwise
    // show only as a puzzling mismatch later.
    EXPECT_TRUE(encoder.isValid()) << encoding;
    return encoder.encode(text);
}

const QString kFrench = QString::fromUtf8(
    "Le café était très bon, mais la crème brûlée coûtait cher. À côté, une fenêtre s'ouvrait sur la "
    "forêt où l'été durait. Déjà, les élèves répétaient leur leçon de français avec un zèle naïf.\n");
const QString kRussian = QString::fromUtf8(
    "Привет, как дела? Это тестовый текст на русском языке, написанный для проверки определения "
    "кодировки. Съешь же ещё этих мягких французских булок, да выпей чаю.\n");
// In UTF-16 the line feed (000A) has a zero high byte and the ideographic space (3000) a zero low
// byte, so this sample has zeros in both places of a unit.
const QString kJapanese = QString::fromUtf8(
    "\u3000吾輩は猫である。名前はまだ無い。\n\u3000どこで生れたかとんと見当がつかぬ。一番、何でも"
    "薄暗いじめじめした所でニャーニャー泣いていた事だけは記憶している。\n");

TEST(TextDecoding, TextsTheThreeRulesReadStayAsTheyWereReadByteForByte)
{
    ASSERT_TRUE(ShiftJisAvailable()) << "Qt was built without ICU";
    // Fixed samples for each rule, including empty input and bytes that are valid in one encoding
    // but broken in another.
    QList<QByteArray> texts{QByteArray(), "plain ASCII\twith a tab\r\n", kSampleText.toUtf8(),
                            kJapanese.toUtf8(), kShiftJisSample, Encoded("windows-31j", kJapanese),
                            Utf16(kJapanese, true), Utf16(kJapanese, false), Bytes({'a', 0xE3, 0x81}),
                            Bytes({0xFF, 'a'}),
                            // ISO-2022-JP is seven-bit, so valid UTF-8.
                            Encoded("ISO-2022-JP", kJapanese)};
    // Random well-formed Shift_JIS (pairs, single bytes, half-width kana), no zero bytes.
    std::mt19937 generator(18);
    // The generator has a fixed seed and its sequence is set by the C++ standard, so the same 400
    // samples are made on every run.
    for (int sample = 0; sample < 400; ++sample) {
        QByteArray bytes;
        for (int i = 0; i < 60; ++i) {
            const unsigned kind = generator() % 3;
            if (kind == 0) {
                // 0x20 to 0x7E, the printable ASCII characters.
                bytes.append(char(0x20 + generator() % 0x5F));
            } else if (kind == 1) {
                // 0xA1 to 0xDF, the single-byte half-width kana.
                bytes.append(char(0xA1 + generator() % 0x3F));
            } else {
                // Rows where every place holds a kanji.
                const unsigned lead = generator() % 2 ? 0x89 + generator() % 15 : 0xE0 + generator() % 10;
                // 0x40 to 0xFB, before the gap at 0x7F is stepped over.
                unsigned trail = 0x40 + generator() % 0xBC;
                // 0x7F is never a second byte in Shift_JIS, so it is moved on to 0x80 to keep the
                // pair well formed.
                if (trail == 0x7F)
                    ++trail;
                bytes.append(char(lead)).append(char(trail));
            }
        }
        texts.append(bytes);
    }
    int checked = 0;
    for (const QByteArray& bytes : texts) {
        bool clean = false;
        const DecodedText before = ThreeRules(bytes, &clean);
        // Bytes the reference could not read without error are left out, because the promise of
        // unchanged results does not cover them.
        if (!clean)
            continue;
        ++checked;
        const DecodedText now = DecodeTextBytes(bytes);
        EXPECT_EQ(now.encoding, before.encoding) << bytes.toHex().toStdString();
        EXPECT_EQ(now.text, before.text) << bytes.toHex().toStdString();
        EXPECT_FALSE(now.doubtful);
    }
    // Without this, a reference that rejected nearly everything would let the test pass having
    // compared almost nothing.
    EXPECT_GT(checked, 100);
}

struct Utf16Case {
    const char* name;
    QString text;
};

void PrintTo(const Utf16Case& c, std::ostream* out)
{
    *out << c.name;
}

// Each text is paired with a byte order, true meaning little-endian.
class Utf16WithoutMarkTest : public testing::TestWithParam<std::tuple<Utf16Case, bool>> {};

// Before, these became boxes between the letters ("B□O□M□").
TEST_P(Utf16WithoutMarkTest, IsToldByItsZeroBytes)
{
    const auto& [sample, little] = GetParam();
    // Drops the two bytes of the mark, leaving only the pattern of zero bytes to tell the order.
    QByteArray bytes = Utf16(sample.text, little).mid(2); // no mark
    const DecodedText decoded = DecodeTextBytes(bytes);
    EXPECT_EQ(decoded.encoding, little ? TextEncoding::Utf16LittleEndian : TextEncoding::Utf16BigEndian);
    EXPECT_EQ(decoded.text, sample.text);
    EXPECT_FALSE(decoded.doubtful);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Utf16WithoutMarkTest,
    testing::Combine(
        testing::Values(Utf16Case{"Ascii", "BOM\r\nno mark\r\n"}, Utf16Case{"OneLineNoLineFeed", "BOM"},
                        // Ideographic spaces and 一 put zero bytes in the other places too.
                        Utf16Case{"JapaneseWithZerosInBothPlaces", kJapanese},
                        Utf16Case{"JapaneseOneLineWithOneSpace", QString::fromUtf8("吾輩は 猫である")}),
        testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<Utf16Case, bool>>& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Little" : "Big");
    });

// Lengths are given explicitly because a QByteArray built from a plain literal stops at the first
// zero byte. The six-byte sample reads as a, U+0000, b in little-endian order and as 6100, 0000,
// 6200 in big-endian. Every byte here is below 0x80, so each sample is valid UTF-8.
TEST(TextDecoding, ZeroBytesThatAreNoUtf16TextAreNotTakenForIt)
{
    // An odd count; a U+0000 read either way; a control character read in the only order.
    for (const QByteArray& bytes :
         {QByteArray("ab\0", 3), QByteArray("a\0\0\0b\0", 6), QByteArray("a\0\x01\0", 4)})
        EXPECT_EQ(DecodeTextBytes(bytes).encoding, TextEncoding::Utf8) << bytes.toHex().toStdString();
}

struct GuessCase {
    const char* name;
    const char* encoding;
    QString text;
    // Whether the guess is expected to be reported as uncertain even though the text comes out
    // right.
    bool doubtful;
};

void PrintTo(const GuessCase& c, std::ostream* out)
{
    *out << c.name;
}

class GuessedEncodingTest : public testing::TestWithParam<GuessCase> {};

// Before, each became Shift_JIS with boxes ("caf□").
TEST_P(GuessedEncodingTest, TheDetectorReadsWhatNoRuleFits)
{
    ASSERT_TRUE(ShiftJisAvailable()) << "Qt was built without ICU";
    const QByteArray bytes = Encoded(GetParam().encoding, GetParam().text);
    bool clean = true;
    ThreeRules(bytes, &clean);
    // Guards the sample itself: if one of the three rules could read it, the detector would not be
    // what is being tested.
    ASSERT_FALSE(clean) << "a text the three rules read";
    const DecodedText decoded = DecodeTextBytes(bytes);
    // Guessed encodings share this one value; the particular encoding is available only through
    // its name.
    EXPECT_EQ(decoded.encoding, TextEncoding::Other);
    EXPECT_EQ(decoded.text, GetParam().text) << TextEncodingName(decoded).toStdString();
    EXPECT_EQ(decoded.doubtful, GetParam().doubtful);
    EXPECT_FALSE(TextEncodingName(decoded).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, GuessedEncodingTest,
    testing::Values(GuessCase{"Latin1", "ISO-8859-1", kFrench.repeated(3), false},
                    GuessCase{"Windows1251", "windows-1251", kRussian, false},
                    GuessCase{"Koi8R", "KOI8-R", kRussian, false},
                    GuessCase{"EucJp", "EUC-JP", kJapanese, false},
                    // Four bytes beyond ASCII are too few to be sure of.
                    GuessCase{"ShortLatin1", "ISO-8859-1", QString::fromUtf8("café crème\nà côté\n"), true}),
    [](const testing::TestParamInfo<GuessCase>& info) { return std::string(info.param.name); });

TEST(TextDecoding, AFewBadBytesInUtf8OrShiftJisKeepTheTextsEncodingAndAreDoubtful)
{
    ASSERT_TRUE(ShiftJisAvailable()) << "Qt was built without ICU";
    // Neither byte can stand here in UTF-8: 0x80 is a continuation byte with nothing to continue,
    // and 0xFD does not occur at all.
    const QByteArray bad("\x80\xFD");
    const QByteArray utf8 = kJapanese.toUtf8();
    // The bad bytes sit between two whole copies, so the first copy must still decode exactly,
    // which the startsWith check relies on.
    const DecodedText fromUtf8 = DecodeTextBytes(utf8 + bad + utf8);
    EXPECT_EQ(fromUtf8.encoding, TextEncoding::Utf8);
    EXPECT_TRUE(fromUtf8.text.startsWith(kJapanese));
    EXPECT_TRUE(fromUtf8.doubtful);

    const QByteArray shiftJis = Encoded("windows-31j", kJapanese);
    const DecodedText fromShiftJis = DecodeTextBytes(shiftJis + bad + shiftJis);
    EXPECT_EQ(fromShiftJis.encoding, TextEncoding::ShiftJis);
    EXPECT_TRUE(fromShiftJis.text.startsWith(kJapanese));
    EXPECT_TRUE(fromShiftJis.doubtful);
}

TEST(TextDecoding, BytesNothingRecognisesAreShiftJisAsBeforeAndDoubtful)
{
    ASSERT_TRUE(ShiftJisAvailable()) << "Qt was built without ICU";
    // 0x80 cannot begin a UTF-8 character, and 0xFD is outside the range of second bytes that 0x81
    // could take in Shift_JIS, so neither rule reads this without error.
    const DecodedText decoded = DecodeTextBytes(Bytes({0x80, 0x81, 0xFD}));
    EXPECT_EQ(decoded.encoding, TextEncoding::ShiftJis);
    EXPECT_TRUE(decoded.doubtful);
}

TEST(TextDecoding, ANamedEncodingOverridesTheRules)
{
    // Valid UTF-8 as it stands, but the user says it is Latin-1.
    const QByteArray utf8 = QString::fromUtf8("café").toUtf8();
    // é is C3 A9 in UTF-8, and Latin-1 reads those two bytes as Ã and ©.
    const DecodedText latin1 = DecodeTextBytes(utf8, QStringLiteral("ISO-8859-1"));
    EXPECT_EQ(latin1.encoding, TextEncoding::Other);
    EXPECT_EQ(latin1.text, QString::fromUtf8("cafÃ©"));
    EXPECT_EQ(TextEncodingName(latin1), QStringLiteral("ISO-8859-1"));
    // Latin-1 gives every byte a character, so no decoding error can arise.
    EXPECT_FALSE(latin1.doubtful);

    EXPECT_EQ(DecodeTextBytes(Encoded("EUC-JP", kJapanese), QStringLiteral("EUC-JP")).text, kJapanese);
    // A Unicode encoding's mark is skipped.
    EXPECT_EQ(DecodeTextBytes(Utf16(kJapanese, true), QStringLiteral("UTF-16LE")).text, kJapanese);
    // Bytes that are not of the encoding named.
    EXPECT_TRUE(DecodeTextBytes(Bytes({'a', 0xFF}), QStringLiteral("UTF-8")).doubtful);
    // No name: the rules.
    EXPECT_EQ(DecodeTextBytes(utf8, QString()).text, QString::fromUtf8("café"));
}

TEST(TextDecoding, KnownEncodingNames)
{
    for (const char* name :
         {"UTF-8", "utf-16le", "Shift_JIS", "windows-31j", "EUC-JP", "ISO-8859-15", "KOI8-R"})
        EXPECT_TRUE(TextEncodingKnown(QString::fromLatin1(name))) << name;
    for (const char* name : {"", "no-such-encoding", "UTF-9"})
        EXPECT_FALSE(TextEncodingKnown(QString::fromLatin1(name))) << name;
    // The first three letters are full-width forms, which look like the ASCII letters but do not
    // make a known name.
    EXPECT_FALSE(TextEncodingKnown(QString::fromUtf8("ＵＴＦ-8")));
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
    // Compares the whole list, so a missing or extra empty line fails as well.
    EXPECT_EQ(SplitTextLines(QString::fromUtf8(GetParam().text)), GetParam().lines);
}

// A line feed ends a line rather than separating two, so "a\n\n" gives "a" and one empty line, not
// two. Only the one carriage return directly before a line feed belongs to the terminator:
// "a\r\r\n" keeps its first and gives "a\r".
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
                             // Becomes part of the test's name, so case names must be unique and
                             // free of spaces and punctuation.
                             return std::string(info.param.name);
                         });

} // namespace
