// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QHash>
#include <QList>
#include <QString>

#include "settings/PageSettings.h"
#include "text/Kinsoku.h"
#include "text/TextLayout.h"
#include "text/tests/RecordingTarget.h"

namespace {

// Runs LayOutFlow with page breaks, kinsoku and vertical columns against a RecordingTarget, then
// compares the recorded placements and page counts with worked-out ones. Small helpers build the
// input: lines and break positions become a TextFlow, and margins become PageSettings, from which
// LayoutRules derives its limits. The first group also runs LayOutLines on the same lines and
// demands equal recordings; the later layout tests state their coordinates by hand. Where a test
// gives characters their own widths, it does so before the layout, which measures with them. One
// test asks the kinsoku character classes directly, without a layout.
TextFlow FlowOf(QStringList lines, std::vector<qsizetype> breaks = {})
{
    TextFlow flow;
    flow.lines = std::move(lines);
    // A break is the number of lines that come before it: 0 stands ahead of the first line, and
    // lines.size() after the last one.
    flow.pageBreaks = std::move(breaks);
    return flow;
}

// right and bottom are margins, not coordinates. On the page of 600 by 700 pixels, a right margin
// of 560 puts the right limit at 40. The default spacing and size give a pitch of 4 + 16 = 20.
PageSettings Settings(int left, int right, int top, int bottom, int spacing = 4, int size = 16)
{
    PageSettings settings = DefaultPageSettings();
    settings.LeftMargin = left;
    settings.RightMargin = right;
    settings.TopMargin = top;
    settings.BottomMargin = bottom;
    settings.LineSpacing = spacing;
    settings.Font.lfHeight = size;
    return settings;
}

// Options that change nothing: line-breaking rules set off by name, and a page break after the
// last line, give the plain layout's calls, call for call.
struct SameCase {
    // Becomes the suffix of the test's name, so it must be unique within the suite and hold no
    // spaces or punctuation.
    const char* name;
    QStringList lines;
    PageSettings settings;
};

class FlowWithOptionsOff : public testing::TestWithParam<SameCase> {};

TEST_P(FlowWithOptionsOff, Horizontally)
{
    const SameCase& c = GetParam();
    const LayoutRules rules = LayoutRules::FromSettings(c.settings);
    RecordingTarget lines;
    lines.widths = {{"W", 25}, {"i", 3}};
    // Copied after the widths are set and before either layout runs, so both targets measure alike
    // and start with nothing recorded.
    RecordingTarget flow = lines;
    LayOutLines(c.lines, rules, lines);
    TextOptions kinsokuOff;
    // Kinsoku is on by default in TextOptions, so it has to be switched off for the two layouts to
    // be comparable.
    kinsokuOff.kinsoku = false;
    LayOutFlow(FlowOf(c.lines, {c.lines.size()}), rules, kinsokuOff, flow);
    EXPECT_EQ(flow.placements, lines.placements);
    EXPECT_EQ(flow.pagesBegun, lines.pagesBegun);
    EXPECT_EQ(flow.pagesSaved, lines.pagesSaved);
}

QStringList ManyLines(int count, const QString& line)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(line);
    return lines;
}

// At 25 pixels a W, 23 fit between 4 and 596, so 130 of them take six lines. A default page holds
// 34 lines, so 35 spill over. TinyArea leaves 20 by 20 pixels, less than one W is wide. In
// AreaShorterThanACell the first cell would end at 680 + 16 = 696, past the limit of 690.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlowWithOptionsOff,
    testing::Values(
        SameCase{"Empty", {}, DefaultPageSettings()},
        SameCase{"EmptyLines", {"", "", ""}, DefaultPageSettings()},
        SameCase{"Wraps", {QString(130, u'W'), "iWiW"}, DefaultPageSettings()},
        SameCase{"Tabs", {"\ta\t\tb", "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\tpast"}, DefaultPageSettings()},
        SameCase{"ThirtyFiveLines", ManyLines(35, "line"), DefaultPageSettings()},
        SameCase{"EndsInEmptyPages", ManyLines(34, "x") + ManyLines(80, ""), DefaultPageSettings()},
        SameCase{"TinyArea", {"WWWW", "ab"}, Settings(290, 290, 340, 340)},
        SameCase{"AreaShorterThanACell", {"abc"}, Settings(4, 4, 680, 10)}),
    [](const testing::TestParamInfo<SameCase>& info) { return std::string(info.param.name); });

TEST(FlowPageBreaks, BeginANewPageButNeverABlankOne)
{
    const LayoutRules rules = LayoutRules::FromSettings(DefaultPageSettings());
    RecordingTarget target;
    // A break at the start, a break after text, one after empty lines only, one at the end.
    LayOutFlow(FlowOf({"a", "b", "", "", "c", "d"}, {0, 1, 4, 6}), rules, TextOptions{}, target);
    // The break at 0 finds nothing drawn, so "a" still opens page 1. The breaks at 1 and 4 send
    // "b" and "c" to the top of new pages, and the one at 6 has no text after it to begin a page
    // for.
    const QList<Placement> expected = {
        {1, 4, 4, "a", PieceKind::Upright},
        {2, 4, 4, "b", PieceKind::Upright},
        {3, 4, 4, "c", PieceKind::Upright},
        {3, 4, 24, "d", PieceKind::Upright},
    };
    EXPECT_EQ(target.placements, expected);
    EXPECT_EQ(target.pagesBegun, 3);
    EXPECT_EQ(target.pagesSaved, 3);
}

// The 34th line sits at 4 + 33 * 20 = 664 and a 35th would not fit, so the page is full just where
// the break falls. The two must count as one page change: "y" belongs on page 2, not 3.
TEST(FlowPageBreaks, AfterAFullPageMakeNoBlankPage)
{
    const LayoutRules rules = LayoutRules::FromSettings(DefaultPageSettings());
    RecordingTarget target;
    LayOutFlow(FlowOf(ManyLines(34, "x") + QStringList{"y"}, {34}), rules, TextOptions{}, target);
    EXPECT_EQ(target.pagesBegun, 2);
    EXPECT_EQ(target.placements.last(), (Placement{2, 4, 4, "y", PieceKind::Upright}));
}

// Nothing is drawn on either side of the breaks, yet one page is still begun and saved, as for an
// empty text.
TEST(FlowPageBreaks, OnlyBreaksGiveOneBlankPage)
{
    const LayoutRules rules = LayoutRules::FromSettings(DefaultPageSettings());
    RecordingTarget target;
    LayOutFlow(FlowOf({""}, {0, 1}), rules, TextOptions{}, target);
    EXPECT_EQ(target.pagesBegun, 1);
    EXPECT_EQ(target.pagesSaved, 1);
    EXPECT_TRUE(target.placements.isEmpty());
}

// Kinsoku: where each line of a paragraph begins, ten pixels a character, four to a line.
struct KinsokuCase {
    const char* name;
    // Must end in a zero unit, as a u"" literal does: fromUtf16 gets no length and reads up to it.
    const char16_t* text;
    bool kinsoku;
    QStringList lines; // the characters of each line, in order
};

class KinsokuWraps : public testing::TestWithParam<KinsokuCase> {};

// Rebuilds the wrapped lines by starting a new string whenever y changes between neighbouring
// placements. This suits horizontal text on a single page; lines at the same y on consecutive
// pages would run together.
QStringList LinesOf(const QList<Placement>& placements)
{
    QStringList lines;
    // The top margin is 0 in these cases, so the first line lies at y 0. Starting from 0 would add
    // no string for it, and last() would be called on an empty list.
    std::int64_t y = -1;
    for (const Placement& placement : placements) {
        if (placement.y != y)
            lines.append(QString());
        y = placement.y;
        lines.last() += placement.text;
    }
    return lines;
}

TEST_P(KinsokuWraps, Horizontally)
{
    const KinsokuCase& c = GetParam();
    // A line of 40 pixels: four characters.
    const LayoutRules rules = LayoutRules::FromSettings(Settings(0, 560, 0, 0));
    RecordingTarget target;
    TextOptions options;
    options.kinsoku = c.kinsoku;
    LayOutFlow(FlowOf({QString::fromUtf16(c.text)}), rules, options, target);
    EXPECT_EQ(LinesOf(target.placements), c.lines);
    for (const Placement& placement : target.placements)
        EXPECT_EQ(placement.kind, PieceKind::Upright);
}

// With the rules on, the break moves back until it is allowed. In あい「う」」 the plain wrap after four
// characters would start a line with 」, and one place earlier would leave 「 at a line's end, so
// the line ends after い. Where no earlier place will do, as in 」」」」」, the plain wrap after four
// stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, KinsokuWraps,
    testing::Values(KinsokuCase{"OffBreaksAnywhere", u"あいうえ。お", false, {"あいうえ", "。お"}},
                    KinsokuCase{"FullStopTakesItsCharacter", u"あいうえ。お", true, {"あいう", "え。お"}},
                    KinsokuCase{"CommaTakesItsCharacter", u"あいうえ、お", true, {"あいう", "え、お"}},
                    KinsokuCase{"ClosingBracketsTogether", u"あい「う」」", true, {"あい", "「う」」"}},
                    KinsokuCase{"OpeningBracketMovesDown", u"あいう「え」", true, {"あいう", "「え」"}},
                    KinsokuCase{"NoPlaceKeepsTheWrap", u"」」」」」", true, {"」」」」", "」"}},
                    KinsokuCase{"OneStaysOnTheLine", u"あ」」」」", true, {"あ」」」", "」"}},
                    KinsokuCase{"FitsExactly", u"あいう。", true, {"あいう。"}}),
    [](const testing::TestParamInfo<KinsokuCase>& info) { return std::string(info.param.name); });

TEST(KinsokuClasses, NameTheBrackets)
{
    for (const char32_t closing : {U'」', U'』', U'）', U'、', U'。', U'】'})
        EXPECT_TRUE(IsNoLineStart(closing));
    for (const char32_t opening : {U'「', U'『', U'（', U'【'})
        EXPECT_TRUE(IsNoLineEnd(opening));
    EXPECT_FALSE(IsNoLineStart(U'あ'));
    // The two classes are separate: a closing bracket is barred from a line's start but may end
    // one.
    EXPECT_FALSE(IsNoLineEnd(U'」'));
}

TEST(VerticalFlow, RunsDownColumnsFromRightToLeft)
{
    // Columns of 96 pixels: six cells of 16.
    const LayoutRules rules = LayoutRules::FromSettings(Settings(4, 4, 4, 600));
    RecordingTarget target;
    // A width of 9 differs from the cell height of 16, so the expected positions show which of the
    // two a piece advances by.
    target.widths = {{"A", 9}, {"B", 9}, {"C", 9}};
    TextOptions options;
    options.vertical = true;
    options.kinsoku = false;
    LayOutFlow(FlowOf({"縦書", "ABC", "第12章", "", "\t字", "あいうえおかき"}), rules, options, target);
    // The first column lies at 596 - 16 = 580 and each further one 20 to the left. Upright pieces
    // advance by a cell of 16, turned ones by their own width, hence 4, 13, 22. The pair 12 fills
    // a single cell, which puts 章 at 36.
    const QList<Placement> expected = {
        {1, 580, 4, "縦", PieceKind::Upright},
        {1, 580, 20, "書", PieceKind::Upright},
        {1, 560, 4, "A", PieceKind::Turned},
        {1, 560, 13, "B", PieceKind::Turned},
        {1, 560, 22, "C", PieceKind::Turned},
        {1, 540, 4, "第", PieceKind::Upright},
        {1, 540, 20, "12", PieceKind::UprightPair},
        {1, 540, 36, "章", PieceKind::Upright},
        // One empty column, then a tab of 32 from the top margin.
        {1, 500, 36, "字", PieceKind::Upright},
        // The sixth cell ends exactly at BottomLimit and stays; the seventh wraps.
        {1, 480, 4, "あ", PieceKind::Upright},
        {1, 480, 20, "い", PieceKind::Upright},
        {1, 480, 36, "う", PieceKind::Upright},
        {1, 480, 52, "え", PieceKind::Upright},
        {1, 480, 68, "お", PieceKind::Upright},
        {1, 480, 84, "か", PieceKind::Upright},
        {1, 460, 4, "き", PieceKind::Upright},
    };
    EXPECT_EQ(target.placements, expected);
}

TEST(VerticalFlow, EndsThePageAtTheLeftMargin)
{
    // 600 - 4 - 4 = 592 pixels across: columns at 580, 560, ..., 0 would pass LeftMargin 4.
    const LayoutRules rules = LayoutRules::FromSettings(DefaultPageSettings());
    RecordingTarget target;
    TextOptions options;
    options.vertical = true;
    LayOutFlow(FlowOf(ManyLines(30, "字")), rules, options, target);
    // Ends the test here on a mismatch, since the indexes 28 and 29 below need all 30 placements.
    ASSERT_EQ(target.placements.size(), 30);
    // 580 - 28 * 20 = 20 is the last column that fits; the 30th begins page 2.
    EXPECT_EQ(target.placements[28], (Placement{1, 20, 4, "字", PieceKind::Upright}));
    EXPECT_EQ(target.placements[29], (Placement{2, 580, 4, "字", PieceKind::Upright}));
    EXPECT_EQ(target.pagesSaved, 2);
}

TEST(VerticalFlow, DigitRunsOfThreeOrNextToLettersAreTurned)
{
    const LayoutRules rules = LayoutRules::FromSettings(DefaultPageSettings());
    RecordingTarget target;
    TextOptions options;
    options.vertical = true;
    LayOutFlow(FlowOf({"123", "A1", "7"}), rules, options, target);
    QList<PieceKind> kinds;
    for (const Placement& placement : target.placements)
        kinds.append(placement.kind);
    // Turned characters are recorded one by one: three for 123 and two for A1. A lone digit such
    // as 7 is still an UprightPair.
    EXPECT_EQ(kinds, (QList<PieceKind>{PieceKind::Turned, PieceKind::Turned, PieceKind::Turned,
                                       PieceKind::Turned, PieceKind::Turned, PieceKind::UprightPair}));
}

TEST(VerticalFlow, KinsokuKeepsTheFullStopOffTheColumnTop)
{
    // Columns of three cells.
    const LayoutRules rules = LayoutRules::FromSettings(Settings(4, 4, 4, 648));
    RecordingTarget target;
    TextOptions options;
    options.vertical = true; // kinsoku on by default
    LayOutFlow(FlowOf({"あいう。"}), rules, options, target);
    // The column ends at 700 - 648 = 52, which is 4 + 3 * 16. The full stop would be the fourth
    // cell and open the next column, so う moves with it and the first column keeps two characters.
    const QList<Placement> expected = {
        {1, 580, 4, "あ", PieceKind::Upright},
        {1, 580, 20, "い", PieceKind::Upright},
        {1, 560, 4, "う", PieceKind::Upright},
        {1, 560, 20, "。", PieceKind::Upright},
    };
    EXPECT_EQ(target.placements, expected);
}

} // namespace
