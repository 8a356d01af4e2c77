// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QStringList>

#include "text/AozoraText.h"
#include "text/Gaiji.h"

namespace {

// Checks how Aozora Bunko markup is read, mostly through tables of input and expected output:
// readings kept or dropped, notes removed, page breaks, and characters named by a note. A table
// row becomes a test of its own under the row's name. Further tests cover markup that never closes
// in very long lines and the detection of markup in a line.
struct AozoraCase {
    // Used as the test's name by the generator at the end of the table, so it must be unique there
    // and hold only letters, digits and underscores.
    const char* name;
    QStringList lines;
    RubyMode ruby;
    QStringList expected;
    // Indices into expected of the lines that begin a new page: a break between the first and
    // second line gives {1}.
    std::vector<qsizetype> breaks;
};

QStringList Lines(std::initializer_list<const char*> lines)
{
    QStringList list;
    for (const char* line : lines)
        list.append(QString::fromUtf8(line));
    return list;
}

// The table runs as Cases/AozoraReading, apart from the plain AozoraReading test further down.
class AozoraReading : public testing::TestWithParam<AozoraCase> {};

TEST_P(AozoraReading, GivesTheLinesAndBreaks)
{
    const AozoraCase& c = GetParam();
    const TextFlow flow = ReadAozoraText(c.lines, c.ruby);
    EXPECT_EQ(flow.lines, c.expected);
    // Compared for rows without breaks too, so an empty list asserts that none was found.
    EXPECT_EQ(flow.pageBreaks, c.breaks);
}

// A note alone on its line takes the line with it, while a line empty in the source stays. A break
// inside a line splits it, and two breaks in a row count once. In the last row only the block
// between the hyphen rules goes, so the empty line before it and the one after it end up next to
// each other.
INSTANTIATE_TEST_SUITE_P(
    Cases, AozoraReading,
    testing::Values(
        AozoraCase{"RubyAfterKanji",
                   Lines({"吾輩《わがはい》は猫である。"}),
                   RubyMode::Keep,
                   Lines({"吾輩（わがはい）は猫である。"}),
                   {}},
        AozoraCase{"RubyWithBaseMark",
                   Lines({"一番｜獰悪《どうあく》な種族"}),
                   RubyMode::Keep,
                   Lines({"一番獰悪（どうあく）な種族"}),
                   {}},
        AozoraCase{"RubyDropped",
                   Lines({"一番｜獰悪《どうあく》な吾輩《わがはい》"}),
                   RubyMode::Drop,
                   Lines({"一番獰悪な吾輩"}),
                   {}},
        AozoraCase{"UnclosedRubyStays",
                   Lines({"《閉じない", "｜だけ"}),
                   RubyMode::Keep,
                   Lines({"《閉じない", "｜だけ"}),
                   {}},
        AozoraCase{"NotesRemoved",
                   Lines({"猫［＃「猫」に傍点］である", "［＃ここから２字下げ］", "本文"}),
                   RubyMode::Keep,
                   Lines({"猫である", "本文"}),
                   {}},
        AozoraCase{"PageBreakOnItsOwnLine",
                   Lines({"一", "［＃改ページ］", "二"}),
                   RubyMode::Keep,
                   Lines({"一", "二"}),
                   {1}},
        AozoraCase{"PageBreakKin",
                   Lines({"一", "［＃改丁］", "二", "［＃改見開き］", "三", "［＃改段］", "四"}),
                   RubyMode::Keep,
                   Lines({"一", "二", "三", "四"}),
                   {1, 2, 3}},
        AozoraCase{
            "PageBreakInsideALine", Lines({"前［＃改ページ］後"}), RubyMode::Keep, Lines({"前", "後"}), {1}},
        AozoraCase{"TwoBreaksAreOne",
                   Lines({"一", "［＃改ページ］", "［＃改ページ］", "二"}),
                   RubyMode::Keep,
                   Lines({"一", "二"}),
                   {1}},
        AozoraCase{"EmptyLinesStay", Lines({"一", "", "二"}), RubyMode::Keep, Lines({"一", "", "二"}), {}},
        AozoraCase{"GaijiByJisPosition",
                   Lines({"※［＃「言＋虚」、第4水準2-88-74］の字"}),
                   RubyMode::Keep,
                   Lines({"譃の字"}),
                   {}},
        AozoraCase{"GaijiByCodePoint",
                   Lines({"※［＃「てへん＋劣」、U+6318、231-3］"}),
                   RubyMode::Keep,
                   Lines({"挘"}),
                   {}},
        AozoraCase{"GaijiUnnamedLeavesTheMark",
                   Lines({"※［＃「口＋世」、231-3］字"}),
                   RubyMode::Keep,
                   Lines({"※字"}),
                   {}},
        AozoraCase{"RubyHoldingGaiji",
                   Lines({"字《※［＃「さんずい＋气」、第4水準2-79-6］》"}),
                   RubyMode::Keep,
                   Lines({"字（滊）"}),
                   {}},
        AozoraCase{"NestedBracketInNote",
                   Lines({"字［＃「［」は底本では欠落］字"}),
                   RubyMode::Keep,
                   Lines({"字字"}),
                   {}},
        AozoraCase{"ExplanationLeftOutTitleAndColophonKept",
                   Lines({"吾輩は猫である", "夏目漱石", "",
                          "-------------------------------------------------------",
                          "【テキスト中に現れる記号について】", "", "《》：ルビ", "（例）吾輩《わがはい》",
                          "-------------------------------------------------------", "", "本文", "",
                          "底本：「夏目漱石全集1」ちくま文庫、筑摩書房", "入力：柴田卓治"}),
                   RubyMode::Keep,
                   Lines({"吾輩は猫である", "夏目漱石", "", "", "本文", "",
                          "底本：「夏目漱石全集1」ちくま文庫、筑摩書房", "入力：柴田卓治"}),
                   {}}),
    [](const testing::TestParamInfo<AozoraCase>& info) { return std::string(info.param.name); });

// A line full of markup that never closes reads in time proportional to its length (a slower
// reader would not finish within the test's time).
TEST(AozoraReading, UnclosedMarkupStaysTextAndReadsInLinearTime)
{
    // These units open markup and never close it. The first is two characters long, so its line
    // has 600000; searching to the line's end from each of the 300000 openings would take about 90
    // billion steps.
    for (const char16_t* unit : {u"［＃", u"《", u"｜《", u"※［＃「", u"［＃「［"}) {
        const QString line = QString::fromUtf16(unit).repeated(300000);
        const TextFlow flow = ReadAozoraText({line}, RubyMode::Keep);
        // Stops the test on failure, because the next check reads the first line.
        ASSERT_EQ(flow.lines.size(), 1);
        EXPECT_EQ(flow.lines[0], line);
        EXPECT_TRUE(flow.pageBreaks.empty());
    }
}

TEST(AozoraMarkup, IsFoundByNoteRubyOrExplanation)
{
    EXPECT_TRUE(HasAozoraMarkup(u"猫［＃改ページ］"));
    EXPECT_TRUE(HasAozoraMarkup(u"吾輩《わがはい》"));
    EXPECT_TRUE(HasAozoraMarkup(u"【テキスト中に現れる記号について】"));
    // An opening mark without its closing one is not ruby.
    EXPECT_FALSE(HasAozoraMarkup(u"《 alone"));
    // ASCII brackets that merely resemble the full-width marks do not count.
    EXPECT_FALSE(HasAozoraMarkup(u"plain text [#] <<no>>"));
}

struct GaijiCase {
    const char* name;
    // The inside of a note, without the ※［＃ before it and the ］ after it.
    const char16_t* body;
    // UTF-8 text of the character, empty when the note names none; it may hold more than one code
    // point.
    const char* expected;
};

class GaijiNotes : public testing::TestWithParam<GaijiCase> {};

TEST_P(GaijiNotes, NameTheirCharacter)
{
    EXPECT_EQ(GaijiCharacter(QStringView(GetParam().body)), QString::fromUtf8(GetParam().expected));
}

// A code point wins over a position: 1-15-37 alone gives 圳, but beside U+6318 the result is 挘. A
// position needs three numbers, so 231-3 names nothing, and 2-2-1 has the right shape but no
// character. Position 1-4-87 gives two code points, か and the combining mark U+309A, written as
// bytes because the mark would be hard to see in the source.
INSTANTIATE_TEST_SUITE_P(
    Cases, GaijiNotes,
    testing::Values(GaijiCase{"Plane1", u"「土へん＋川」、第3水準1-15-37", "圳"},
                    GaijiCase{"Plane2", u"「木＋巣」、第4水準2-15-5", "棷"},
                    GaijiCase{"WithoutLevel", u"ローマ数字1、1-13-21", "Ⅰ"},
                    GaijiCase{"FullWidthDigits", u"「木＋巣」、第４水準２－１５－５", "棷"},
                    GaijiCase{"CodePoint", u"「口＋世」、U+20B9F、205-11", "\xf0\xa0\xae\x9f"},
                    GaijiCase{"CodePointFirst", u"「てへん＋劣」、U+6318、1-15-37", "挘"},
                    GaijiCase{"CombiningPosition", u"「か゚」、1-4-87", "か\xe3\x82\x9a"},
                    GaijiCase{"PageLineIsNoPosition", u"「口＋世」、231-3", ""},
                    GaijiCase{"EmptyPosition", u"「？」、2-2-1", ""},
                    GaijiCase{"SurrogateIsNoCharacter", u"U+D800", ""},
                    GaijiCase{"NothingNamed", u"「口＋世」", ""}),
    [](const testing::TestParamInfo<GaijiCase>& info) { return std::string(info.param.name); });

} // namespace
