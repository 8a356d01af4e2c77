// SPDX-License-Identifier: GPL-3.0-or-later
// The options of PaginateTextFile on real pages: Aozora Bunko texts and vertical text.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTransform>

#include "settings/PageSettings.h"
#include "text/PageFont.h"
#include "text/TextLayout.h"
#include "text/TextPaginator.h"

namespace {

class TextOptionsPagesTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString Write(const QString& name, const QString& text)
    {
        QString path = QDir(m_dir.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return path;
    }

    QList<QImage> Pages(const QString& text, const TextOptions& options = {})
    {
        QList<QImage> pages;
        const QString path = Write(QStringLiteral("text%1.txt").arg(m_written++), text);
        EXPECT_TRUE(PaginateTextFile(
            path, m_settings,
            [&pages](const Raster& page) {
                pages.append(page.Image().copy());
                return true;
            },
            nullptr, {}, options));
        return pages;
    }

    static TextOptions Aozora(AozoraMode mode, RubyMode ruby = RubyMode::Keep)
    {
        TextOptions options;
        options.aozora = mode;
        options.ruby = ruby;
        return options;
    }

    static TextOptions Vertical()
    {
        TextOptions options;
        options.vertical = true;
        return options;
    }

    // Pixels darker than mid-grey within area.
    static QRect InkBounds(const QImage& image, const QRect& area)
    {
        QRect bounds;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    bounds |= QRect(x, y, 1, 1);
        return bounds;
    }

    static QPointF InkCentre(const QImage& image, const QRect& area)
    {
        double sumX = 0;
        double sumY = 0;
        double weight = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const double ink = 255 - qGray(image.pixel(x, y));
                sumX += ink * (x + 0.5);
                sumY += ink * (y + 0.5);
                weight += ink;
            }
        return weight > 0 ? QPointF(sumX / weight, sumY / weight) : QPointF(-1, -1);
    }

    QTemporaryDir m_dir;
    PageSettings m_settings = DefaultPageSettings();
    int m_written = 0;
};

TEST_F(TextOptionsPagesTest, AutoLeavesAPlainTextAsItIs)
{
    const QString text = QStringLiteral("Plain text, no markup.\n\tA tab, 《 and ［ alone.\n");
    EXPECT_EQ(Pages(text, Aozora(AozoraMode::Auto)), Pages(text));
}

TEST_F(TextOptionsPagesTest, AnAozoraTextGivesRubyPageBreakAndGaiji)
{
    const QString text = QStringLiteral("吾輩《わがはい》は｜猫《ねこ》である。\r\n［＃改ページ］\r\n"
                                        "※［＃「言＋虚」、第4水準2-88-74］の字［＃「の字」に傍点］\r\n");
    const QList<QImage> expected = {Pages(QStringLiteral("吾輩（わがはい）は猫（ねこ）である。"))[0],
                                    Pages(QStringLiteral("譃の字"))[0]};
    EXPECT_EQ(Pages(text, Aozora(AozoraMode::On)), expected);
    EXPECT_EQ(Pages(text, Aozora(AozoraMode::Auto)), expected);
    const QList<QImage> dropped = Pages(text, Aozora(AozoraMode::On, RubyMode::Drop));
    ASSERT_EQ(dropped.size(), 2);
    EXPECT_EQ(dropped[0], Pages(QStringLiteral("吾輩は猫である。"))[0]);
    // Off by default: the markup is text like any other.
    const QList<QImage> off = Pages(text);
    ASSERT_EQ(off.size(), 1);
    EXPECT_NE(off[0], expected[0]);
}

TEST_F(TextOptionsPagesTest, KinsokuOffTheDefaultsInHorizontalText)
{
    // A line full of あ, then a 。 that wraps.
    const int advance = PageFont(m_settings.Font).Advance(u"あ");
    ASSERT_GT(advance, 8);
    const int perLine = 592 / advance;
    const QString text = QString(perLine, u'あ') + QStringLiteral("。");
    TextOptions kinsoku;
    kinsoku.kinsoku = true;
    const QImage plain = Pages(text)[0];
    const QImage ruled = Pages(text, kinsoku)[0];
    const QRect lastOnLineOne(4 + (perLine - 1) * advance, 4, advance, 16);
    const QRect secondOnLineTwo(4 + advance, 24, advance, 16);
    // Without rules 。 begins the second line; with them the last あ goes down with it.
    EXPECT_FALSE(InkBounds(plain, lastOnLineOne).isEmpty());
    EXPECT_TRUE(InkBounds(plain, secondOnLineTwo).isEmpty());
    EXPECT_TRUE(InkBounds(ruled, lastOnLineOne).isEmpty());
    EXPECT_FALSE(InkBounds(ruled, secondOnLineTwo).isEmpty());
}

// Vertical text with the defaults: the first column is x 580..595, cells of 16 down from y 4.
// 縦 (4..19), ABCD turned (20..51, 8 each), 第 (52..67), 12 (68..83), 号 (84..99), 。 (100..115).
class VerticalPageTest : public TextOptionsPagesTest, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        TextOptionsPagesTest::SetUp();
        SetFaceName(m_settings.Font, QString::fromUtf8(GetParam()));
    }
};

TEST_P(VerticalPageTest, FirstCharacterTurnedRunDigitsAndFullStop)
{
    const QList<QImage> pages = Pages(QStringLiteral("縦ABCD第12号。"), Vertical());
    ASSERT_EQ(pages.size(), 1);
    const QImage& page = pages[0];
    const QRect column(580, 4, 16, 112);
    // Nothing outside the first column.
    const QRect all = InkBounds(page, page.rect());
    EXPECT_TRUE(column.contains(all))
        << all.x() << "," << all.y() << " " << all.width() << "x" << all.height();

    // The first character at the top of the rightmost column.
    const QRect first = InkBounds(page, QRect(580, 4, 16, 16));
    ASSERT_FALSE(first.isEmpty());
    EXPECT_LE(first.top(), 6);
    EXPECT_GE(first.right(), 592);

    // The Latin run turned a quarter turn clockwise: as the run drawn on its own line, turned.
    PageSettings flat = m_settings;
    flat.LeftMargin = 0;
    flat.TopMargin = 0;
    std::swap(m_settings, flat);
    const QImage horizontal = Pages(QStringLiteral("ABCD"))[0].copy(0, 0, 32, 16);
    std::swap(m_settings, flat);
    const QImage turned = horizontal.transformed(QTransform().rotate(90));
    ASSERT_EQ(turned.size(), QSize(16, 32));
    int dark = 0;
    int differing = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool expectedInk = qGray(turned.pixel(x, y)) < 128;
            const bool ink = qGray(page.pixel(580 + x, 20 + y)) < 128;
            dark += expectedInk ? 1 : 0;
            differing += expectedInk != ink ? 1 : 0;
        }
    EXPECT_GT(dark, 40);
    EXPECT_LE(differing, dark / 8) << "of " << dark;

    // 12 upright, the two digits side by side in one cell.
    const QRect digits = InkBounds(page, QRect(580, 68, 16, 16));
    ASSERT_FALSE(digits.isEmpty());
    EXPECT_GE(digits.height(), 9); // upright: digit height along the column
    EXPECT_FALSE(InkBounds(page, QRect(580, 68, 8, 16)).isEmpty());
    EXPECT_FALSE(InkBounds(page, QRect(588, 68, 8, 16)).isEmpty());

    // 。 in its cell's upper right.
    const QRect stopCell(580, 100, 16, 16);
    const QRect stop = InkBounds(page, stopCell);
    ASSERT_FALSE(stop.isEmpty());
    const QPointF centre = InkCentre(page, stopCell);
    EXPECT_GT(centre.x(), 588.0);
    EXPECT_LT(centre.y(), 108.0);
}

INSTANTIATE_TEST_SUITE_P(Faces, VerticalPageTest, testing::Values("IPAGothic"));

// IPAGothic has vertical forms of its own; DejaVu Sans has no 、 or 。 (a fallback face draws
// them), so they are moved to the upper right.
class VerticalPunctuationTest : public VerticalPageTest {};

TEST_P(VerticalPunctuationTest, SitsInTheUpperRightOfItsCell)
{
    for (const QString& mark : {QStringLiteral("。"), QStringLiteral("、"), QStringLiteral("っ")}) {
        const QImage page = Pages(QStringLiteral("縦") + mark, Vertical())[0];
        const QRect cell(580, 20, 16, 16);
        ASSERT_FALSE(InkBounds(page, cell).isEmpty()) << mark.toStdString();
        const QPointF centre = InkCentre(page, cell);
        EXPECT_GT(centre.x(), 588.0) << mark.toStdString();
        EXPECT_LT(centre.y(), 28.0) << mark.toStdString();
        EXPECT_EQ(InkBounds(page, page.rect()).bottom(), InkBounds(page, cell).bottom())
            << mark.toStdString();
    }
}

TEST_P(VerticalPunctuationTest, BracketsAndLongVowelRunAlongTheColumn)
{
    const QImage page = Pages(QStringLiteral("「ー」"), Vertical())[0];
    // The long vowel mark runs down the column: taller than wide.
    const QRect mark = InkBounds(page, QRect(580, 20, 16, 16));
    ASSERT_FALSE(mark.isEmpty());
    EXPECT_GT(mark.height(), mark.width());
    // The opening bracket in its vertical form: the ink in the right part of the cell.
    const QPointF open = InkCentre(page, QRect(580, 4, 16, 16));
    EXPECT_GT(open.x(), 586.0);
    EXPECT_GT(open.y(), 12.0);
}

INSTANTIATE_TEST_SUITE_P(Faces, VerticalPunctuationTest, testing::Values("IPAGothic", "DejaVu Sans"));

// A font without vertical forms of its own: the Unicode forms, turning and moving stand in.
TEST_F(TextOptionsPagesTest, WithoutTheFontsVerticalFormsTheStandInsPlaceTheSame)
{
    QList<QImage> pages;
    for (const bool fontForms : {true, false}) {
        PaginateReport report;
        TextPaginator paginator(
            m_settings,
            [&pages](const Raster& page) {
                pages.append(page.Image().copy());
                return true;
            },
            report);
        paginator.SetFontVerticalForms(fontForms);
        TextFlow flow;
        flow.lines = QStringList{QStringLiteral("「ー」。っ")};
        LayOutFlow(flow, LayoutRules::FromSettings(m_settings), Vertical(), paginator);
        paginator.Finish();
    }
    ASSERT_EQ(pages.size(), 2);
    EXPECT_NE(pages[0], pages[1]);
    for (const QImage& page : pages) {
        const QRect mark = InkBounds(page, QRect(580, 20, 16, 16));
        ASSERT_FALSE(mark.isEmpty());
        EXPECT_GT(mark.height(), mark.width());
        // Brackets hug the text they enclose: the opening one's corner at the top right of the
        // cell's lower half, the closing one's at the bottom left of its upper half.
        const QPointF open = InkCentre(page, QRect(580, 4, 16, 16));
        EXPECT_GT(open.x(), 586.0);
        EXPECT_GT(open.y(), 12.0);
        const QPointF close = InkCentre(page, QRect(580, 36, 16, 16));
        EXPECT_LT(close.y(), 44.0);
        EXPECT_LT(close.x(), 590.0);
        for (const int top : {52, 68}) {
            const QPointF small = InkCentre(page, QRect(580, top, 16, 16));
            EXPECT_GT(small.x(), 588.0) << top;
            EXPECT_LT(small.y(), top + 8.0) << top;
        }
    }
}

} // namespace
