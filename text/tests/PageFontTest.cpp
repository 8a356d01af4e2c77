// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>

#include "settings/PageSettings.h"
#include "text/PageFont.h"
#include "text/TextLayout.h"

namespace {

// Checks how a font record becomes a usable page font, and then how the layout wraps text measured
// with that font. Records start from the default settings with only the face and height replaced,
// so the remaining fields match what a default page uses. The later tests feed real advances into
// the layout through a small target that notes where each character lands. Expected positions are
// computed from the measured width, but the face checks need the named fonts installed.
class PageFontTest : public ::testing::Test {
protected:
    static FontRecord RecordWith(const QString& face, int height)
    {
        FontRecord record = DefaultPageSettings().Font;
        SetFaceName(record, face);
        record.lfHeight = height;
        return record;
    }
};

class WindowsFaceTest : public PageFontTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(WindowsFaceTest, ResolvesToAnInstalledJapaneseFace)
{
    const PageFont font(RecordWith(QString::fromUtf8(GetParam()), 16));
    // QFontInfo describes the font that was actually matched, whereas QFont would only repeat the
    // family asked for.
    EXPECT_EQ(QFontInfo(font.Font()).family(), QStringLiteral("IPAGothic"));
    EXPECT_TRUE(QFontMetrics(font.Font()).inFont(QChar(0x3042))); // あ
}

INSTANTIATE_TEST_SUITE_P(Names, WindowsFaceTest, ::testing::Values("ＭＳ ゴシック", "MS Gothic"));

TEST_F(PageFontTest, DefaultCellIsSixteenPixels)
{
    PageFont font(DefaultPageSettings().Font);
    EXPECT_EQ(font.CellHeight(), 16);
    EXPECT_GT(font.Advance(u"あ"), font.Advance(u"A")); // full width against half width
}

TEST_F(PageFontTest, CellNeverExceedsTheSizeAndIsTheLargestThatFits)
{
    for (int height : {8, 12, 16, 19, 24, 33, 48, 100}) {
        const PageFont font(RecordWith(QStringLiteral("MS Gothic"), height));
        EXPECT_LE(font.CellHeight(), height) << height;
        // Works on a copy one pixel larger: if that still fitted the height, the page font would
        // not be the largest possible. Together with the check above, this pins the size from both
        // sides.
        QFont larger = font.Font();
        larger.setPixelSize(font.Font().pixelSize() + 1);
        const QFontMetrics metrics(larger);
        EXPECT_GT(metrics.ascent() + metrics.descent(), height) << height;
    }
}

TEST_F(PageFontTest, StyleFromTheRecord)
{
    FontRecord record = RecordWith(QStringLiteral("DejaVu Sans Mono"), 20);
    record.lfWeight = 700;
    record.lfItalic = 1;
    const PageFont font(record);
    const QFontInfo info(font.Font());
    EXPECT_EQ(info.family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_TRUE(info.bold());
    EXPECT_TRUE(info.italic());
    EXPECT_TRUE(info.fixedPitch());
}

TEST_F(PageFontTest, SurrogatePairMeasuredAsOneCharacter)
{
    PageFont font(DefaultPageSettings().Font);
    // The string holds two QChars for one character, so measuring them one by one would give a
    // different result from measuring the pair.
    const QString pair = QString::fromUtf8("\U00020B9F"); // 𠮟, outside the basic plane
    const int advance = font.Advance(pair);
    EXPECT_GT(advance, 0);
    EXPECT_EQ(advance, QFontMetrics(font.Font()).horizontalAdvance(pair));
    EXPECT_EQ(font.Advance(pair), advance); // cached
}

// The layout driven by the real font's advances, to check the wrap at its exact limit.
class FontMeasuredTarget : public LayoutTarget {
public:
    // Keeps only a reference, so the font must outlive the target.
    explicit FontMeasuredTarget(PageFont& font) : m_font(font) {}
    // Top-left corners in drawing order; page changes are not recorded here.
    QList<std::pair<std::int64_t, std::int64_t>> positions;
    int Measure(QStringView character) override { return m_font.Advance(character); }
    void DrawCharacter(std::int64_t x, std::int64_t y, QStringView) override { positions.append({x, y}); }
    void NewTextPage() override {}
    void SaveTextPage() override {}

private:
    PageFont& m_font;
};

struct WrapCase {
    const char* name;
    const char* character;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const WrapCase& c, std::ostream* out)
{
    *out << c.name;
}

class RealFontWrapTest : public PageFontTest, public ::testing::WithParamInterface<WrapCase> {};

// With an advance of 16, 37 characters fit and end at 592, so the right margin is 8 and the last
// one starts at 576. One more pixel of margin puts the limit at 591, and that character moves to
// the start of the next line.
TEST_P(RealFontWrapTest, RightEdgeOnTheLimitStaysOnePixelShortWraps)
{
    PageFont font(DefaultPageSettings().Font);
    const QString character = QString::fromUtf8(GetParam().character);
    const int width = font.Advance(character);
    ASSERT_GT(width, 0);
    const int fitting = 596 / width; // how many fit in 600 - 4 with the left margin 0

    PageSettings settings = DefaultPageSettings();
    settings.LeftMargin = 0;
    settings.RightMargin = 600 - fitting * width; // RightLimit = fitting * width exactly
    const QString line = character.repeated(fitting);

    FontMeasuredTarget exact(font);
    LayOutLines({line}, LayoutRules::FromSettings(settings), exact);
    // Must stop the test on a mismatch, since calling last() on an empty list is not allowed.
    ASSERT_EQ(exact.positions.size(), fitting);
    EXPECT_EQ(exact.positions.last(), (std::pair<std::int64_t, std::int64_t>{(fitting - 1) * width, 4}));

    settings.RightMargin += 1;
    // A fresh target, so that its last position comes from this layout alone.
    FontMeasuredTarget short1(font);
    LayOutLines({line}, LayoutRules::FromSettings(settings), short1);
    EXPECT_EQ(short1.positions.last(), (std::pair<std::int64_t, std::int64_t>{0, 24}));
}

INSTANTIATE_TEST_SUITE_P(Characters, RealFontWrapTest,
                         ::testing::Values(WrapCase{"Latin", "M"}, WrapCase{"Hiragana", "あ"},
                                           WrapCase{"Kanji", "漢"}),
                         [](const ::testing::TestParamInfo<WrapCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
