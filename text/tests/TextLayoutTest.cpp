// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QHash>
#include <QList>
#include <QString>

#include "settings/PageSettings.h"
#include "text/TextLayout.h"
#include "text/tests/RecordingTarget.h"

namespace {

// Checks the plain horizontal layout from the bottom up: how LayoutRules derives its limits from
// PageSettings, how TabStop finds the next stop, and how LayOutLines turns lines into placements
// and pages. The layout tests pass a RecordingTarget, which supplies character widths, 10 pixels
// unless a test inserts another, and records what is drawn, begun and saved. Tests of exact edges
// alter a copy of the default rules or settings before the layout runs. Two targets override
// Stopped to end a layout early.
LayoutRules DefaultRules()
{
    return LayoutRules::FromSettings(DefaultPageSettings());
}

// The limits are the page size of 600 by 700 less the margins of 4. The pitch is the size 16 plus
// the spacing 4, and the tab is four half-sizes of 8.
TEST(LayoutRules, FromDefaults)
{
    const LayoutRules rules = DefaultRules();
    EXPECT_EQ(rules.rightLimit, 596);
    EXPECT_EQ(rules.bottomLimit, 696);
    EXPECT_EQ(rules.linePitch, 20);
    EXPECT_EQ(rules.tabWidth, 32);
    EXPECT_EQ(rules.cellHeight, 16);
}

TEST(LayoutRules, TabWidthTruncatesHalfTheSize)
{
    PageSettings settings = DefaultPageSettings();
    settings.Font.lfHeight = 15;
    settings.TabCount = 3;
    // The half size is cut to a whole number before it is multiplied: 15 / 2 gives 7, and 3 * 7 is
    // 21. Multiplying first would give 45 / 2 = 22.
    EXPECT_EQ(LayoutRules::FromSettings(settings).tabWidth, 21);
    settings.Font.lfHeight = 1;
    // Size 1 halves to 0, so a tab width of 0 can come from settings and TabStop has to cope with
    // it.
    EXPECT_EQ(LayoutRules::FromSettings(settings).tabWidth, 0);
}

struct TabCase {
    const char* name;
    std::int64_t leftMargin;
    std::int64_t tabWidth;
    // Both from and to are positions on the page, not distances from the left margin.
    std::int64_t from;
    std::int64_t to;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const TabCase& c, std::ostream* out)
{
    *out << c.name;
}

class TabStopTest : public ::testing::TestWithParam<TabCase> {};

TEST_P(TabStopTest, MovesTo)
{
    // Sets just the two fields that the tab stop formula uses.
    LayoutRules rules;
    rules.leftMargin = GetParam().leftMargin;
    rules.tabWidth = GetParam().tabWidth;
    EXPECT_EQ(TabStop(GetParam().from, rules), GetParam().to);
}

// Tab stops are measured from the left margin: LeftMargin + TabWidth * (floor((x - LeftMargin) /
// TabWidth) + 1).
INSTANTIATE_TEST_SUITE_P(
    Examples, TabStopTest,
    ::testing::Values(
        TabCase{"From4", 4, 32, 4, 36}, TabCase{"From36", 4, 32, 36, 68}, TabCase{"From64", 4, 32, 64, 68},
        TabCase{"From65", 4, 32, 65, 68}, TabCase{"From67", 4, 32, 67, 68}, TabCase{"From68", 4, 32, 68, 100},
        TabCase{"NoMarginAtTheMarginIndents", 0, 32, 0, 32}, TabCase{"NoMarginOnMultiple64", 0, 32, 64, 96},
        TabCase{"NoMarginBetween", 0, 32, 65, 96}, TabCase{"Margin100", 100, 32, 100, 132},
        TabCase{"Margin100Between", 100, 32, 131, 132}, TabCase{"ZeroWidthStays", 4, 0, 37, 37}),
    [](const ::testing::TestParamInfo<TabCase>& info) { return std::string(info.param.name); });

// With the defaults a text of half- and full-width characters (8 and 16 pixels in the default
// font) meets only positions 4 + 8k, where the stops are where they always were.
TEST(TabStop, DefaultsKeepTheStopsOfWholeCharacterPositions)
{
    const LayoutRules rules = DefaultRules();
    // The step of 8 matters, because the two formulas agree at these positions but not everywhere:
    // at x = 65 the one below gives 64 + 4 + 32 = 100, while TabStop gives 68.
    for (std::int64_t x = 4; x < 700; x += 8) {
        const std::int64_t before = 32 * (x / 32) + 4 + (x % 32 != 0 ? 32 : 0);
        EXPECT_EQ(TabStop(x, rules), before) << "x = " << x;
    }
}

TEST(TabStop, DamagedHugeValuesSaturateInsteadOfOverflowing)
{
    LayoutRules rules;
    rules.leftMargin = -2147483647;
    // Just under 2^61. The first factor is made 64 bits wide so that the product is not computed,
    // and overflowed, as int.
    rules.tabWidth = std::int64_t{2147483647} * 1073741823; // tab count and lfHeight at their largest
    std::int64_t x = rules.leftMargin;
    // Four such tabs still fit in 64 bits and a fifth does not, so eight run well into the
    // saturated range.
    for (int tab = 0; tab < 8; ++tab) {
        const std::int64_t next = TabStop(x, rules);
        // Equality is allowed because a saturated position can go no further; an overflow that
        // wrapped round would show as a smaller value.
        EXPECT_GE(next, x);
        x = next;
    }
    // One tab from the negative margin ends below 2^61, so this also proves that the position
    // moved on past the first stop.
    EXPECT_GT(x, std::int64_t{1} << 61);
    rules.tabWidth = -rules.tabWidth;
    EXPECT_LT(TabStop(0, rules), 0);
}

// Even without a single line the caller gets a page, begun and saved once.
TEST(LayOutLines, EmptyTextGivesOneBlankPage)
{
    RecordingTarget target;
    LayOutLines({}, DefaultRules(), target);
    EXPECT_EQ(target.pagesBegun, 1);
    EXPECT_EQ(target.pagesSaved, 1);
    EXPECT_TRUE(target.placements.isEmpty());
}

TEST(LayOutLines, LinesAtTheLinePitchAndEmptyLinesTakeOne)
{
    RecordingTarget target;
    LayOutLines({"ab", "", "c"}, DefaultRules(), target);
    // The empty line draws nothing but takes its pitch, so "c" lies at 4 + 2 * 20 = 44. The kind
    // is left out of these placements and takes its default.
    const QList<Placement> expected{{1, 4, 4, "a"}, {1, 14, 4, "b"}, {1, 4, 44, "c"}};
    EXPECT_EQ(target.placements, expected);
    EXPECT_EQ(target.pagesSaved, 1);
}

QStringList ShortLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(QStringLiteral("x"));
    return lines;
}

struct FillCase {
    // Used as the test name's suffix too, so it must be unique in the suite and made of letters,
    // digits or underscores.
    const char* name;
    int lines;
    int pages;
};

// GoogleTest finds this overload through the argument's namespace, so it must stay in the same
// namespace as FillCase.
void PrintTo(const FillCase& c, std::ostream* out)
{
    *out << c.name;
}

class ExactFillTest : public ::testing::TestWithParam<FillCase> {};

// A page is begun only when something is drawn on it: a text that exactly fills its pages ends
// with its last full page.
TEST_P(ExactFillTest, NoBlankPageAfterTheLastLine)
{
    RecordingTarget target;
    LayOutLines(ShortLines(GetParam().lines), DefaultRules(), target);
    EXPECT_EQ(target.pagesBegun, GetParam().pages);
    EXPECT_EQ(target.pagesSaved, GetParam().pages);
    // Guards last() below, which must not be called on an empty list.
    ASSERT_EQ(target.placements.size(), GetParam().lines);
    // The 34th line of a page lies at 4 + 33 * 20 = 664 and ends at 680. A 35th would end at 700,
    // past the limit of 696.
    EXPECT_EQ(target.placements.last(), (Placement{GetParam().pages, 4, 664, "x"}));
}

INSTANTIATE_TEST_SUITE_P(Defaults, ExactFillTest,
                         ::testing::Values(FillCase{"OnePage", 34, 1}, FillCase{"TwoPages", 68, 2},
                                           FillCase{"ThreePages", 102, 3}),
                         [](const ::testing::TestParamInfo<FillCase>& info) {
                             return std::string(info.param.name);
                         });

// The 102400 empty lines would span over 3000 pages at 34 lines each, so this also guards against
// giving out a page for each stretch of blank lines.
TEST(LayOutLines, OnlyEmptyLinesGiveOneBlankPage)
{
    // 100 KB of line feeds, and lines of tabs alone: nothing is drawn.
    for (const QStringList& lines :
         {QStringList(102400, QString()), QStringList(200, QStringLiteral("\t\t"))}) {
        RecordingTarget target;
        LayOutLines(lines, DefaultRules(), target);
        EXPECT_EQ(target.pagesBegun, 1);
        EXPECT_EQ(target.pagesSaved, 1);
        EXPECT_TRUE(target.placements.isEmpty());
    }
}

// Expands pairs of a count and a text, in order, so that long stretches of empty lines stay
// readable in the tests.
QStringList Lines(std::initializer_list<std::pair<int, const char*>> runs)
{
    QStringList lines;
    for (const auto& [count, text] : runs)
        for (int i = 0; i < count; ++i)
            lines.append(QString::fromUtf8(text));
    return lines;
}

TEST(LayOutLines, BlankPagesBetweenTextStayAndNoneAfterIt)
{
    // Line 1 on page 1; 110 empty lines; line 112 is the 10th line of page 4. 60 empty lines more
    // pass the end of page 4 and 5 with nothing drawn.
    RecordingTarget target;
    LayOutLines(Lines({{1, "a"}, {110, ""}, {1, "b"}, {60, ""}}), DefaultRules(), target);
    EXPECT_EQ(target.placements, (QList<Placement>{{1, 4, 4, "a"}, {4, 4, 184, "b"}}));
    // Pages 2 and 3 count although they are blank, because "b" on page 4 needs them before it.
    // Nothing follows "b", so page 5 is not begun.
    EXPECT_EQ(target.pagesBegun, 4);
    EXPECT_EQ(target.pagesSaved, 4);
}

TEST(LayOutLines, EmptyLinesBeforeTheTextKeepItsPage)
{
    // Line 41 is the 7th line of page 2; page 1 stays, blank.
    RecordingTarget target;
    LayOutLines(Lines({{40, ""}, {1, "x"}}), DefaultRules(), target);
    // Page 1 takes 34 of the 40 empty lines, so "x" has six above it on page 2: 4 + 6 * 20 = 124.
    EXPECT_EQ(target.placements, (QList<Placement>{{2, 4, 124, "x"}}));
    EXPECT_EQ(target.pagesSaved, 2);
}

TEST(LayOutLines, StopsWhileGivingTheBlankPagesBetweenText)
{
    class StopAtSecondSave : public RecordingTarget {
    public:
        bool Stopped() const override { return pagesSaved >= 2; }
    } target;
    LayOutLines(Lines({{1, "a"}, {200, ""}, {1, "b"}}), DefaultRules(), target);
    EXPECT_EQ(target.pagesSaved, 2); // page 1 and the first blank one; "b" is never drawn
    EXPECT_EQ(target.placements.size(), 1);
}

TEST(LayOutLines, ThirtyFiveLinesPutOneOnTheSecondPage)
{
    RecordingTarget target;
    LayOutLines(ShortLines(35), DefaultRules(), target);
    EXPECT_EQ(target.pagesSaved, 2);
    EXPECT_EQ(target.placements.last(), (Placement{2, 4, 4, "x"}));
}

TEST(LayOutLines, CellBottomExactlyOnTheBottomLimitStays)
{
    // Lines at 4, 24, ..., 684; 684 + 16 = 700 lands exactly on a bottom limit of 700.
    LayoutRules rules = DefaultRules();
    rules.bottomLimit = 700;
    RecordingTarget target;
    LayOutLines(ShortLines(35), rules, target);
    EXPECT_EQ(target.placements.last(), (Placement{1, 4, 684, "x"}));
    rules.bottomLimit = 699;
    RecordingTarget tighter;
    LayOutLines(ShortLines(35), rules, tighter);
    EXPECT_EQ(tighter.placements.last(), (Placement{2, 4, 4, "x"}));
}

// "c" starts at 24: with width 10 it ends at 34, exactly on the limit, and with width 11 at 35, so
// it moves to the next line at y 24.
TEST(LayOutLines, RightEdgeExactlyOnTheLimitStaysAndOnePixelMoreWraps)
{
    LayoutRules rules = DefaultRules();
    rules.rightLimit = 4 + 30; // three characters of 10
    RecordingTarget target;
    LayOutLines({"abc"}, rules, target);
    EXPECT_EQ(target.placements.last(), (Placement{1, 24, 4, "c"}));

    RecordingTarget wider;
    wider.widths.insert("c", 11);
    LayOutLines({"abc"}, rules, wider);
    EXPECT_EQ(wider.placements.last(), (Placement{1, 4, 24, "c"}));
}

// A character at the left margin is drawn even if it is too wide, since another wrap would leave
// it in the same place and the layout would not advance.
TEST(LayOutLines, CharacterWiderThanTheAreaIsDrawnAtTheMarginAfterOneWrap)
{
    LayoutRules rules = DefaultRules();
    RecordingTarget target;
    target.widths.insert("W", 1000);
    LayOutLines({"aW", "b"}, rules, target);
    const QList<Placement> expected{{1, 4, 4, "a"}, {1, 4, 24, "W"}, {1, 4, 44, "b"}};
    EXPECT_EQ(target.placements, expected);
    EXPECT_EQ(target.measured, 3); // measured once, not again after the wrap
}

TEST(LayOutLines, TabsMoveWithoutDrawingAndWrapOnlyAtTheNextCharacter)
{
    RecordingTarget target;
    LayOutLines({"a\tb\t\t\tc", "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t", "d"}, DefaultRules(), target);
    // a at 4 -> 14, tab -> 36, b -> 46, tabs -> 68, 100, 132, c there.
    // The second line's tabs carry x to 644 > 596 but it takes one line pitch like any other.
    const QList<Placement> expected{{1, 4, 4, "a"}, {1, 36, 4, "b"}, {1, 132, 4, "c"}, {1, 4, 44, "d"}};
    EXPECT_EQ(target.placements, expected);
}

TEST(LayOutLines, TabPastTheLimitWrapsTheFollowingCharacter)
{
    LayoutRules rules = DefaultRules();
    rules.rightLimit = 60;
    RecordingTarget target;
    LayOutLines({"\t\tz"}, rules, target); // tabs: 4 -> 36 -> 68; z wraps
    // The tabs draw nothing on the first line, and "z" starts again at the left margin, not at a
    // tab stop.
    EXPECT_EQ(target.placements, (QList<Placement>{{1, 4, 24, "z"}}));
}

TEST(LayOutLines, TabWithZeroWidthDoesNotMove)
{
    LayoutRules rules = DefaultRules();
    rules.tabWidth = 0;
    RecordingTarget target;
    LayOutLines({"a\tb"}, rules, target);
    EXPECT_EQ(target.placements, (QList<Placement>{{1, 4, 4, "a"}, {1, 14, 4, "b"}}));
}

TEST(LayOutLines, EveryLineOnItsOwnPageWhenTheFirstLineDoesNotFit)
{
    PageSettings settings = DefaultPageSettings();
    settings.TopMargin = 349;
    settings.BottomMargin = 349; // BottomLimit 351 < 349 + 16
    const LayoutRules rules = LayoutRules::FromSettings(settings);
    RecordingTarget target;
    // One "b" ends at 4 + 590 = 594, within the limit of 596, and a second beside it does not fit.
    // Each wrap thus also needs a new page.
    target.widths.insert("b", 590);
    LayOutLines({"a", "bb"}, rules, target);
    // a on page 1; b on page 2; the wrapped second b on page 3; no page after it.
    const QList<Placement> expected{{1, 4, 349, "a"}, {2, 4, 349, "b"}, {3, 4, 349, "b"}};
    EXPECT_EQ(target.placements, expected);
    EXPECT_EQ(target.pagesSaved, 3);
}

TEST(LayOutLines, SurrogatePairIsOneCharacter)
{
    RecordingTarget target;
    const QString pair = QString::fromUtf8("\U0001F600");
    // The width is stored under the whole pair, two UTF-16 units. Measuring the halves separately
    // would miss it, and "a" would not land at 4 + 16 = 20.
    target.widths.insert(pair, 16);
    LayOutLines({pair + "a"}, DefaultRules(), target);
    EXPECT_EQ(target.placements, (QList<Placement>{{1, 4, 4, pair}, {1, 20, 4, "a"}}));
}

TEST(LayOutLines, StopsWhenThePageCannotBeHandedOver)
{
    class FailingTarget : public RecordingTarget {
    public:
        void SaveTextPage() override
        {
            // The base call comes first so that the page still counts as saved; the stop takes
            // effect after it.
            RecordingTarget::SaveTextPage();
            stopped = true;
        }
        bool Stopped() const override { return stopped; }
        bool stopped = false;
    } target;
    LayOutLines(ShortLines(100), DefaultRules(), target);
    EXPECT_EQ(target.pagesSaved, 1);
    // A hundred lines need three pages. The first is saved after its 34 lines and before the 35th
    // is drawn, so no placement of page 2 is recorded.
    EXPECT_EQ(target.placements.size(), 34);
}

// A carriage return inside a line neither ends it nor is dropped: it gives a placement of its own,
// making three.
TEST(LayOutLines, ControlCharactersAreMeasuredAndDrawn)
{
    RecordingTarget target;
    LayOutLines({QString::fromUtf8("a\rb")}, DefaultRules(), target);
    EXPECT_EQ(target.placements.size(), 3);
}

} // namespace
