// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "settings/PageSettings.h"
#include "text/TextLayout.h"
#include "text/TextPaginator.h"

namespace {

// Checks text pagination from file bytes to finished pages, then the drawing of single characters
// below it. The fixture writes a source into a temporary directory, runs the paginator with
// default settings and collects copies of the pages, which the tests count, compare or search for
// ink. The drawing tests bypass files: they start a page on a paginator directly, draw on it and
// read its image back. Both groups read the shared settings when a paginator run begins, so a test
// changes them before the run it wants to affect.
class TextPaginatorTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // The file is closed when this function returns, so the bytes are flushed before the caller
    // opens the path. A name used twice in one test is overwritten.
    QString WriteSource(const QString& name, const QByteArray& bytes)
    {
        QString path = m_sources.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    static QByteArray ShortLines(int count) { return QByteArray("x\n").repeated(count); }

    // The pages the paginator hands over, in order; how a page becomes a numbered page file is
    // the intake's (intake/tests).
    QList<QImage> Paginate(const QString& path, bool& read, PaginateReport* report = nullptr)
    {
        QList<QImage> pages;
        read = PaginateTextFile(
            path, m_settings,
            [&pages](const Raster& page) {
                // A deep copy, because the raster is only lent for the length of the call and the
                // pages are compared after the run has ended.
                pages.append(page.Image().copy());
                return true;
            },
            report);
        return pages;
    }

    // The grey value is a weighted mean rounded down, so it reaches 255 only for pure white: one
    // channel lowered by one already gives 254.
    static bool IsBlank(const QImage& page)
    {
        // A missing picture must not pass for a blank page, or a test that expects a blank page
        // would succeed without one.
        if (page.isNull())
            return false;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) != 255)
                    return false;
        return true;
    }

    QTemporaryDir m_dir;
    // Built from m_dir, so it has to stay declared after it: members are initialised in order of
    // declaration.
    QDir m_sources{m_dir.path()};
    PageSettings m_settings = DefaultPageSettings();
};

TEST_F(TextPaginatorTest, PagesAreHandedOverInOrder)
{
    bool read = false;
    PaginateReport report;
    // A page holds 34 of these lines, so 69 lines fill two pages and leave one line for a third.
    const QList<QImage> pages = Paginate(WriteSource("three.txt", ShortLines(69)), read, &report);
    ASSERT_TRUE(read);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(report.error.isEmpty()) << report.error.toStdString();
    for (const QImage& page : pages)
        EXPECT_EQ(page.size(), QSize(600, 700));
    EXPECT_FALSE(IsBlank(pages[2])); // the 69th line
}

// The same text would give three pages, so a count of one shows that the false ended the run after
// the first. The call still returns true: being stopped by the taker does not count as a failure
// to read.
TEST_F(TextPaginatorTest, TheTakerStopsTheLayout)
{
    int handedOver = 0;
    ASSERT_TRUE(PaginateTextFile(WriteSource("three.txt", ShortLines(69)), m_settings, [&](const Raster&) {
        ++handedOver;
        return false;
    }));
    EXPECT_EQ(handedOver, 1);
}

// The file is line repeated lines times. lastBlank describes the final page only, and line has a
// default so that a case names it only when it needs other text.
struct LineCountCase {
    const char* name;
    int lines;
    int pages;
    bool lastBlank;
    const char* line = "x\n";
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const LineCountCase& c, std::ostream* out)
{
    *out << c.name;
}

class LineCountTest : public TextPaginatorTest, public ::testing::WithParamInterface<LineCountCase> {};

TEST_P(LineCountTest, Pages)
{
    bool read = false;
    // Repeating zero times gives an empty file, which is still expected to produce one blank page,
    // so last() below has a page to look at.
    const QByteArray text = QByteArray(GetParam().line).repeated(GetParam().lines);
    const QList<QImage> pages = Paginate(WriteSource("lines.txt", text), read);
    ASSERT_TRUE(read);
    ASSERT_EQ(pages.size(), GetParam().pages);
    EXPECT_EQ(IsBlank(pages.last()), GetParam().lastBlank);
}

// The counts sit on both sides of the page boundary: 34 lines fit one page and 35 need a second,
// while 68 fill two exactly and must not leave an empty third. The 102400 bare newlines must end
// as one blank page, not the 3012 pages that 34 lines a page would give.
INSTANTIATE_TEST_SUITE_P(Defaults, LineCountTest,
                         ::testing::Values(LineCountCase{"EmptyFile", 0, 1, true},
                                           LineCountCase{"OneLine", 1, 1, false},
                                           LineCountCase{"ThirtyFourLines", 34, 1, false},
                                           LineCountCase{"SixtyEightLines", 68, 2, false},
                                           LineCountCase{"OnlyEmptyLines", 102400, 1, true, "\n"},
                                           LineCountCase{"ThirtyFiveLines", 35, 2, false}),
                         [](const ::testing::TestParamInfo<LineCountCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(TextPaginatorTest, UnopenableFileMakesNothing)
{
    // The second path is the directory itself, which exists but has no text to read, so existence
    // alone must not be enough.
    for (const QString& path : {m_sources.filePath("missing.txt"), m_sources.path()}) {
        PaginateReport report;
        // Starts as true so that the false checked below can only have come from the call.
        bool read = true;
        EXPECT_TRUE(Paginate(path, read, &report).isEmpty());
        EXPECT_FALSE(read);
        EXPECT_FALSE(report.error.isEmpty());
    }
}

TEST_F(TextPaginatorTest, SameTextInEveryEncodingGivesTheSamePages)
{
    // The text mixes a tab, a CRLF, bare line feeds and characters of one, two and three UTF-8
    // bytes or fewer, so a decoder that splits characters or lines wrongly changes the picture.
    const QString text =
        QString::fromUtf8("吾輩は猫である。名前はまだ無い。\tタブ\r\nＡＢＣ abc ～\\\n\nどこで生れたか");
    // The same text in code page 932, written out by hand.
    const QByteArray shiftJis =
        QByteArray::fromHex("8ce1947982cd944c82c582a082e9814296bc914f82cd82dc82be96b382a28142"
                            "09835e8375"
                            "0d0a"
                            "826082618262206162632081605c"
                            "0a0a"
                            "82c782b182c590b682ea82bd82a9");
    // UTF-16 in both byte orders, each with its byte-order mark.
    QStringEncoder littleEndian(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    QStringEncoder bigEndian(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom);
    // And without it, told by the zero bytes.
    const QByteArray littleWithMark = littleEndian.encode(text);
    // An encoder writes its mark at the start of its first output, so each one is used for a
    // single call. The mark is two bytes long, which is what mid(2) cuts off below.
    const QByteArray bigWithMark = bigEndian.encode(text);
    const QList<QByteArray> encodings{
        shiftJis,          text.toUtf8(), QByteArray("\xEF\xBB\xBF") + text.toUtf8(),
        littleWithMark,    bigWithMark,   littleWithMark.mid(2),
        bigWithMark.mid(2)};
    QList<QImage> pages;
    // Each encoding gets a file name of its own, and the index printed on a mismatch is its
    // position in the list above. Position 0 is the reference for the others.
    for (int i = 0; i < encodings.size(); ++i) {
        bool read = false;
        const QList<QImage> laidOut =
            Paginate(WriteSource(QStringLiteral("e%1.txt").arg(i), encodings[i]), read);
        ASSERT_TRUE(read);
        ASSERT_EQ(laidOut.size(), 1);
        pages.append(laidOut[0]);
    }
    // Without this, seven equally blank pages would satisfy the comparison.
    ASSERT_FALSE(IsBlank(pages[0]));
    for (qsizetype i = 1; i < pages.size(); ++i)
        EXPECT_TRUE(pages[0] == pages[i]) << i;
}

TEST_F(TextPaginatorTest, AGuessedEncodingIsReportedAndANamedOneIsRead)
{
    const QString text = QString::fromUtf8("café crème\n");
    // Unlike Paginate, this passes an encoding name. An empty one leaves the choice to the
    // paginator.
    const auto pagesOf = [this](const QString& name, const QByteArray& bytes, const QString& encoding,
                                PaginateReport& report) {
        QList<QImage> pages;
        EXPECT_TRUE(PaginateTextFile(
            WriteSource(name, bytes), m_settings,
            [&pages](const Raster& page) {
                pages.append(page.Image().copy());
                return true;
            },
            &report, encoding));
        return pages;
    };
    PaginateReport utf8Report;
    // These pages are the yardstick for both Latin-1 runs, which therefore have to decode the
    // accented letters correctly and not merely succeed.
    const QList<QImage> expected = pagesOf("utf8.txt", text.toUtf8(), {}, utf8Report);
    EXPECT_TRUE(utf8Report.guessedEncoding.isEmpty());

    // Latin-1, with too few bytes beyond ASCII for the detector to be sure of.
    const QByteArray latin1 = text.toLatin1();
    // A guess is a note beside a successful result: the pages are right, guessedEncoding is filled
    // and error stays empty.
    PaginateReport guessed;
    EXPECT_EQ(pagesOf("guessed.txt", latin1, {}, guessed), expected);
    EXPECT_FALSE(guessed.guessedEncoding.isEmpty());
    EXPECT_TRUE(guessed.error.isEmpty());

    // The same bytes with their encoding named give the same pages, but nothing was guessed, so
    // nothing is reported.
    PaginateReport named;
    EXPECT_EQ(pagesOf("named.txt", latin1, QStringLiteral("ISO-8859-1"), named), expected);
    EXPECT_TRUE(named.guessedEncoding.isEmpty());
}

// The drawing itself, before any hand-over.
class TextPageDrawingTest : public TextPaginatorTest {
protected:
    // Grows a rectangle by one pixel at a time, starting from a null one that adds nothing to the
    // union. A white image therefore gives an empty rectangle, and even the faintest grey edge of
    // a glyph counts as ink.
    QRect InkBounds(const QImage& image)
    {
        QRect bounds;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 255)
                    bounds |= QRect(x, y, 1, 1);
        return bounds;
    }

    // Builds a new paginator for each call, so changes to m_settings between calls take effect.
    // The page is checked to be blank before drawing, which means that ink found later belongs to
    // the character. The result is copied because the paginator is destroyed on return.
    QImage Draw(const QString& character, int x, int y)
    {
        PaginateReport report;
        TextPaginator paginator(
            m_settings, [](const Raster&) { return true; }, report);
        paginator.NewTextPage();
        const QImage* blank = paginator.PageImage();
        EXPECT_TRUE(blank && InkBounds(*blank).isEmpty());
        paginator.DrawCharacter(x, y, character);
        return paginator.PageImage()->copy();
    }
};

TEST_F(TextPageDrawingTest, CharacterSitsInItsCellAtTheTopLeft)
{
    const QImage page = Draw(QString::fromUtf8("■"), 101, 203);
    const QRect ink = InkBounds(page);
    ASSERT_FALSE(ink.isEmpty());
    PageFont font(m_settings.Font);
    // The cell is as wide as the font's advance and 16 pixels high, so ink may lie in rows 203 to
    // 218 and no further.
    const QRect cell(101, 203, font.Advance(u"■"), 16);
    EXPECT_TRUE(cell.contains(ink)) << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
    EXPECT_GE(ink.height(), 10); // a real glyph, drawn large
}

TEST_F(TextPageDrawingTest, UnderlineAndStrikeOutFromTheRecord)
{
    const QImage plain = Draw(QStringLiteral("o"), 10, 10);
    m_settings.Font.lfUnderline = 1;
    const QImage underlined = Draw(QStringLiteral("o"), 10, 10);
    // Cleared again so that the third drawing differs from the plain one by the strike-out alone.
    m_settings.Font.lfUnderline = 0;
    m_settings.Font.lfStrikeOut = 1;
    const QImage struck = Draw(QStringLiteral("o"), 10, 10);
    // An underline lies below a letter without a descender and so moves the lower edge of the ink.
    // A strike-out can stay within the letter's bounds, so only a difference in pixels is asked
    // for.
    EXPECT_GT(InkBounds(underlined).bottom(), InkBounds(plain).bottom());
    EXPECT_NE(struck, plain);
}

TEST_F(TextPageDrawingTest, JapaneseCharactersHaveGlyphsOfTheirOwn)
{
    // A font without these characters would draw the same placeholder for each of them, and the
    // comparisons would then find equal images.
    const QImage a = Draw(QString::fromUtf8("あ"), 10, 10);
    const QImage b = Draw(QString::fromUtf8("い"), 10, 10);
    const QImage kanji = Draw(QString::fromUtf8("漢"), 10, 10);
    EXPECT_NE(a, b);
    EXPECT_NE(a, kanji);
    // Antialiased: some grey between black and white.
    bool grey = false;
    // Looks through the 16 by 16 pixels from (10, 10) and stops at the first grey one.
    for (int y = 10; y < 26 && !grey; ++y)
        for (int x = 10; x < 26 && !grey; ++x)
            grey = qGray(kanji.pixel(x, y)) > 0 && qGray(kanji.pixel(x, y)) < 255;
    EXPECT_TRUE(grey);
}

struct DrawingCase {
    const char* name;
    const char* face;
    int height;
    bool italic;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const DrawingCase& c, std::ostream* out)
{
    *out << c.name;
}

class DrawingModesTest : public TextPageDrawingTest, public ::testing::WithParamInterface<DrawingCase> {};

// Lays the same lines out once per drawing mode and demands identical pixels, so either mode can
// stand in for the other without changing a page.
TEST_P(DrawingModesTest, GlyphRunsGiveTheSamePixelsAsDrawText)
{
    SetFaceName(m_settings.Font, QString::fromUtf8(GetParam().face));
    m_settings.Font.lfHeight = GetParam().height;
    m_settings.Font.lfItalic = GetParam().italic ? 1 : 0;
    // Beyond plain and Japanese text, the third line brings scripts the chosen face may lack,
    // control characters, an accent that combines with the letter before it, and characters that
    // take two UTF-16 units. The last one exercises tabs and wrapping.
    const QStringList lines{
        QString::fromUtf8("The quick brown fox, jumps over 13 lazy dogs! ~^_|{}"),
        QString::fromUtf8("吾輩は猫である。名前はまだ無い。ｶﾀｶﾅ　ＡＢＣ①㈱"),
        QString::fromUtf8("Ελληνικά кириллица ←→↑↓ ┌─┐ \u0001\r é e\u0301 한국어 \U00020B9F\U0001F600"),
        QString::fromUtf8(
            "\tindented\tafter\ttabs and a long line that must wrap around the right margin of the page"),
    };
    QList<QImage> pages;
    for (auto drawing : {TextPaginator::Drawing::DrawText, TextPaginator::Drawing::GlyphRuns}) {
        PaginateReport report;
        TextPaginator paginator(
            m_settings, [](const Raster&) { return true; }, report);
        paginator.SetDrawing(drawing);

        // Lay the lines out onto one page that is never handed over.
        struct OnePage : LayoutTarget {
            TextPaginator& paginator;
            explicit OnePage(TextPaginator& p) : paginator(p) {}
            // Widths come from the same paginator that draws, so the positions the layout computes
            // match its font.
            int Measure(QStringView c) override { return paginator.Measure(c); }
            void DrawCharacter(std::int64_t x, std::int64_t y, QStringView c) override
            {
                paginator.DrawCharacter(x, y, c);
            }
            // Left empty so that the layout keeps drawing on the page started by hand below, and
            // its image is still there to copy afterwards.
            void NewTextPage() override {}
            void SaveTextPage() override {}
        } target(paginator);
        paginator.NewTextPage();
        LayOutLines(lines, LayoutRules::FromSettings(m_settings), target);
        pages.append(paginator.PageImage()->copy());
    }
    // Two blank pages would also be equal, so the first must show ink.
    ASSERT_FALSE(InkBounds(pages[0]).isEmpty());
    EXPECT_TRUE(pages[0] == pages[1]);
}

INSTANTIATE_TEST_SUITE_P(Fonts, DrawingModesTest,
                         ::testing::Values(DrawingCase{"Default", "ＭＳ ゴシック", 16, false},
                                           DrawingCase{"Large", "MS Gothic", 41, false},
                                           DrawingCase{"Small", "MS Gothic", 9, false},
                                           DrawingCase{"LatinFaceItalic", "DejaVu Sans Mono", 20, true}),
                         [](const ::testing::TestParamInfo<DrawingCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
