// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QHash>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <limits>

#include "documents/PdfTextReflow.h"
#include "documents/PdfWords.h"
#include "testsupport/TextPdfFixture.h"

namespace {

constexpr double kCharWidth = 5;
constexpr double kHeight = 10;
const QSizeF kPage(400, 500);

// One line of words at (x, y), each character kCharWidth wide, a space between words.
void AddLine(PdfPageWords& page, double x, double y, const QString& line, double height = kHeight)
{
    const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < words.size(); ++i) {
        const double width = double(words[i].size()) * kCharWidth * height / kHeight;
        page.words.push_back({words[i], QRectF(x, y, width, height), i + 1 < words.size()});
        x += width + kCharWidth;
    }
}

PdfPageWords Page()
{
    PdfPageWords page;
    page.size = kPage;
    return page;
}

// The paragraphs of the text parts, one a line, as a failure shows them.
std::string TextOf(const std::vector<ReflowPart>& parts)
{
    QStringList paragraphs;
    for (const ReflowPart& part : parts)
        paragraphs += part.paragraphs;
    return paragraphs.join(u'\n').toStdString();
}

std::string Shown(const QStringList& paragraphs)
{
    return paragraphs.join(u'\n').toStdString();
}

TEST(PdfTextReflowTest, LinesJoinIntoParagraphsAtIndentsAndGaps)
{
    PdfPageWords page = Page();
    // Every line but a paragraph's last reaches near the column's right edge (x = 230).
    AddLine(page, 45, 50, "an indented first line of the text is");
    AddLine(page, 30, 64, "continued here at the left margin hyph-");
    AddLine(page, 30, 78, "enated so, and then a name such as Jean-");
    AddLine(page, 30, 92, "Paul Sartre ends it with the full line.");
    // The gap of a blank line before a paragraph that is not indented.
    AddLine(page, 30, 120, "after a gap comes the second paragraph.");
    AddLine(page, 30, 134, "of two lines.");
    AddLine(page, 45, 148, "A third, indented.");
    const std::vector<ReflowPart> parts = ReflowPdfText({page});
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(Shown(parts[0].paragraphs),
              Shown({"an indented first line of the text is continued here at the left margin hyphenated "
                     "so, and then a name such as Jean-Paul Sartre ends it with the full line.",
                     "after a gap comes the second paragraph. of two lines.", "A third, indented."}));
}

TEST(PdfTextReflowTest, JapaneseLinesJoinWithoutSpaces)
{
    PdfPageWords page = Page();
    // Poppler gives each character of such text a word of its own, without spaces.
    const QString first = QStringLiteral("吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当が");
    const QString second = QStringLiteral("つかぬ。");
    for (qsizetype i = 0; i < first.size(); ++i)
        page.words.push_back({first.mid(i, 1), QRectF(30 + double(i) * 10, 50, 10, 10), false});
    for (qsizetype i = 0; i < second.size(); ++i)
        page.words.push_back({second.mid(i, 1), QRectF(30 + double(i) * 10, 64, 10, 10), false});
    EXPECT_EQ(TextOf(ReflowPdfText({page})), Shown({first + second}));
}

TEST(PdfTextReflowTest, RunningLinesOnMostPagesAreLeftOutAndOthersKept)
{
    std::vector<PdfPageWords> pages;
    for (int p = 1; p <= 4; ++p) {
        PdfPageWords page = Page();
        AddLine(page, 30, 15, QStringLiteral("A Book of Tests, chapter %1").arg(p));
        // Only the first page has this line at its top: it is text, not a running header.
        AddLine(page, 30, 45, p == 1 ? QStringLiteral("Chapter One begins here and it runs on") : QString());
        AddLine(page, 45, 100, QStringLiteral("Body text of page %1 begins here, and").arg(p));
        AddLine(page, 30, 114, QStringLiteral("it ends."));
        AddLine(page, 195, 480, QString::number(p * 7));
        pages.push_back(page);
    }
    EXPECT_EQ(TextOf(ReflowPdfText(pages)), Shown({"Chapter One begins here and it runs on",
                                                   "Body text of page 1 begins here, and it ends.",
                                                   "Body text of page 2 begins here, and it ends.",
                                                   "Body text of page 3 begins here, and it ends.",
                                                   "Body text of page 4 begins here, and it ends."}));
    // A single page has nothing that repeats.
    pages.resize(1);
    EXPECT_EQ(TextOf(ReflowPdfText(pages)).substr(0, 26), "A Book of Tests, chapter 1");
}

TEST(PdfTextReflowTest, APageWithoutTextIsAPartInItsPlace)
{
    PdfPageWords before = Page();
    AddLine(before, 45, 50, "The text before the plate.");
    PdfPageWords after = Page();
    AddLine(after, 45, 50, "The text after it.");
    const std::vector<ReflowPart> parts = ReflowPdfText({before, Page(), after, Page()});
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(Shown(parts[0].paragraphs), "The text before the plate.");
    EXPECT_EQ(parts[1].drawnPage, 1);
    EXPECT_EQ(Shown(parts[2].paragraphs), "The text after it.");
    EXPECT_EQ(parts[3].drawnPage, 3);
}

TEST(PdfTextReflowTest, ATitleAcrossTwoColumnsComesFirstThenEachColumn)
{
    PdfPageWords page = Page();
    // The title crosses the gutter (x 200 to 220) between the columns.
    AddLine(page, 150, 30, "A Title Across", 16);
    // Lines of both columns stand side by side at the same heights.
    const QStringList left = {"left column, line one, is set full", "left column, line two, is set full",
                              "left column ends."};
    const QStringList right = {"right column, line one, set full", "right column, line two, set full",
                               "right column ends."};
    for (qsizetype i = 0; i < left.size(); ++i) {
        AddLine(page, 30, 70 + 14 * double(i), left[i]);
        AddLine(page, 220, 70 + 14 * double(i), right[i]);
    }
    EXPECT_EQ(TextOf(ReflowPdfText({page})), Shown({"A Title Across", left.join(u' '), right.join(u' ')}));
}

// A word of its own for each number, without digits (digits alike make lines alike).
QString Token(int number)
{
    QString token = QStringLiteral("<");
    for (const QChar digit : QString::number(number))
        token += QChar(u'a' + (digit.unicode() - u'0'));
    return token + u'>';
}

// Whatever the boxes (overlapping, huge, empty, not numbers), every word is read once, in time.
TEST(PdfTextReflowTest, AnyWordsGiveParagraphsWithoutLosingOrRepeatingAWord)
{
    QRandomGenerator random(7);
    std::vector<PdfPageWords> pages;
    for (int p = 0; p < 20; ++p) {
        PdfPageWords page = Page();
        for (int i = 0; i < 400; ++i) {
            const double x = random.bounded(500.0) - 50;
            const double y = random.bounded(600.0) - 50;
            page.words.push_back({Token(p * 1000 + i),
                                  QRectF(x, y, 1 + random.bounded(80.0), 1 + random.bounded(30.0)),
                                  random.bounded(2) == 0});
        }
        page.words.push_back({"huge", QRectF(-1e300, -1e300, 1e300, 1e300), false});
        page.words.push_back({"nan", QRectF(std::numeric_limits<double>::quiet_NaN(), 0, 1, 1), false});
        page.words.push_back({"empty", QRectF(10, 10, 0, 0), false});
        pages.push_back(page);
    }
    // A column of ten thousand lines of one word each.
    PdfPageWords tall = Page();
    for (int i = 0; i < 10000; ++i)
        tall.words.push_back({Token(100000 + i), QRectF(30, i * 0.05, 20, 0.04), false});
    pages.push_back(tall);

    const QString text = QString::fromStdString(TextOf(ReflowPdfText(pages)));
    QHash<QString, int> times;
    for (qsizetype at = text.indexOf(u'<'); at >= 0; at = text.indexOf(u'<', at + 1))
        ++times[text.mid(at, text.indexOf(u'>', at) + 1 - at)];
    for (int p = 0; p < 20; ++p)
        for (int i = 0; i < 400; ++i)
            EXPECT_EQ(times.value(Token(p * 1000 + i)), 1) << p << ' ' << i;
    for (int i = 0; i < 10000; ++i)
        EXPECT_EQ(times.value(Token(100000 + i)), 1) << i;
}

// The whole way, from a PDF that QPdfWriter sets: two columns, a running header on every page.
TEST(PdfTextReflowTest, ATwoColumnPdfIsReadInReadingOrderWithoutItsHeader)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TextPdfLayout layout;
    layout.header = QStringLiteral("Proceedings of Reflow, page %1");
    layout.title = QStringLiteral("On Reading Order");
    QStringList expected{layout.title};
    for (int i = 1; i <= 12; ++i) {
        QString paragraph = QStringLiteral("Paragraph %1 starts with its number and goes on with words that "
                                           "fill a few lines of one column, ending at its end %1.")
                                .arg(i);
        // Hyphenated where the part before the "~" fits at a line's end (one of them will).
        if (i == 5)
            paragraph.replace(QStringLiteral("goes on"),
                              QStringLiteral("goes on with a re~markable recon~struction of what is "
                                             "hy~phenated, in a com~plete re~view"));
        layout.paragraphs.append(paragraph);
        expected.append(QString(paragraph).remove(u'~'));
    }
    const QList<PdfPage> pages = TextPdfPages(layout);
    ASSERT_GE(pages.size(), 2);
    const QString path = dir.filePath("columns.pdf");
    ASSERT_TRUE(WritePdf(path, pages));

    const std::unique_ptr<OpenedFile> file = OpenedFile::Open(path, nullptr);
    ASSERT_TRUE(file);
    const std::optional<std::vector<PdfPageWords>> words =
        ReadPdfWords(*file, PageRanges(), std::chrono::milliseconds(30000));
    ASSERT_TRUE(words);
    ASSERT_EQ(words->size(), size_t(pages.size()));
    // The fixture did hyphenate the word at a line's end.
    bool hyphenated = false;
    for (const PdfPageWords& page : *words)
        for (const PdfWord& word : page.words)
            hyphenated = hyphenated || (word.text.endsWith(u'-') && word.text.size() > 1);
    EXPECT_TRUE(hyphenated);

    EXPECT_EQ(TextOf(ReflowPdfText(*words)), Shown(expected));
}

} // namespace
