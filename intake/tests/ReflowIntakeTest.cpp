// SPDX-License-Identifier: GPL-3.0-or-later
// A PDF taken in with its text reflowed: the text laid out as a text file with the same
// paragraphs is, a page without text drawn in its place, a refused PDF writing nothing.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "intake/BatchIntake.h"
#include "pagefolder/PageListing.h"
#include "settings/PageSettings.h"
#include "testsupport/DocumentFixtures.h"
#include "testsupport/TextPdfFixture.h"

namespace {

// Builds small PDFs in a temporary folder, takes them in and compares the pages written byte for
// byte. The expected pages come from separate takes: text pages from text files holding the same
// paragraphs, drawn pages from the same PDF without reflowing. Each take gets its own work folder,
// so the results can be set side by side. Contents gives an empty array for a file it cannot open.
QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Keeps the order of paths, so lists from two takes can be compared page by page.
QList<QByteArray> ContentsOf(const QStringList& paths)
{
    QList<QByteArray> contents;
    for (const QString& path : paths)
        contents.append(Contents(path));
    return contents;
}

// The header goes into the PDF alone. The text files compared with it hold just the paragraphs, so
// the pages match only when reflowing leaves the header out.
TextPdfLayout Layout(const QStringList& paragraphs)
{
    TextPdfLayout layout;
    layout.header = QStringLiteral("Reflow Quarterly %1");
    layout.paragraphs = paragraphs;
    return layout;
}

class ReflowIntakeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // The pages of paths taken into a fresh work folder.
    IntakeReport Take(const QStringList& paths, bool reflow, SpreadHandling spreads = SpreadHandling::Turn)
    {
        // Counting up gives work1, work2 and so on, so no take finds the pages of an earlier one.
        const QString work = m_dir.filePath(QStringLiteral("work%1").arg(++m_works));
        EXPECT_TRUE(QDir().mkpath(work));
        WorkFolder folder(work, ListPages(work).pageCounter);
        BatchOptions options;
        options.jobs = 2;
        options.processing.reflow = reflow;
        options.processing.spreads = spreads;
        return TakeInBatch(paths, m_settings, folder, options);
    }

    // Puts one paragraph on each line, with no newline after the last. The file is closed and
    // flushed as the function returns, before a take reads it.
    QString Text(const QString& name, const QStringList& paragraphs)
    {
        QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(paragraphs.join(u'\n').toUtf8());
        return path;
    }

    QTemporaryDir m_dir;
    int m_works = 0;
    PageSettings m_settings = DefaultPageSettings();
};

TEST_F(ReflowIntakeTest, TextIsLaidOutAsATextFileAndAScanIsDrawnInItsPlace)
{
    const QStringList before = {
        QStringLiteral("The first page holds a paragraph long enough to take a few lines of its column."),
        QStringLiteral("And a second paragraph after it, shorter.")};
    const QStringList after = {QStringLiteral("After the plate the text goes on for one more paragraph.")};
    QList<PdfPage> pages = TextPdfPages(Layout(before));
    // The plate is looked up at index 1 of the drawn pages below, so the text before it must fill
    // exactly one page.
    ASSERT_EQ(pages.size(), 1);
    // A plate: a picture and no text.
    pages.append({QSizeF(400, 500), [](QPainter& painter) {
                      QImage plate(40, 50, QImage::Format_RGB32);
                      plate.fill(Qt::black);
                      painter.drawImage(QRectF(20, 20, 360, 460), plate);
                  }});
    pages += TextPdfPages(Layout(after));
    const QString pdf = m_dir.filePath(QStringLiteral("paper.pdf"));
    ASSERT_TRUE(WritePdf(pdf, pages));

    const IntakeReport reflowed = Take({pdf}, true);
    const IntakeReport drawn = Take({pdf}, false);
    const IntakeReport textBefore = Take({Text(QStringLiteral("before.txt"), before)}, false);
    const IntakeReport textAfter = Take({Text(QStringLiteral("after.txt"), after)}, false);
    ASSERT_EQ(reflowed.entries.size(), 1);
    EXPECT_TRUE(reflowed.entries.at(0).error.isEmpty()) << reflowed.entries.at(0).error.toStdString();
    ASSERT_EQ(drawn.entries.at(0).pagesWritten.size(), 3);

    const QList<QByteArray> expectedBefore = ContentsOf(textBefore.entries.at(0).pagesWritten);
    const QList<QByteArray> expectedAfter = ContentsOf(textAfter.entries.at(0).pagesWritten);
    const QList<QByteArray> written = ContentsOf(reflowed.entries.at(0).pagesWritten);
    // Text after the plate starts on a page of its own: with one page for each text, 1 + 1 + 1 =
    // 3.
    ASSERT_EQ(written.size(), expectedBefore.size() + 1 + expectedAfter.size());
    EXPECT_EQ(written.mid(0, expectedBefore.size()), expectedBefore);
    // The plate is the page drawn as without reflowing.
    EXPECT_EQ(written.at(expectedBefore.size()), Contents(drawn.entries.at(0).pagesWritten.at(1)));
    EXPECT_EQ(written.mid(expectedBefore.size() + 1), expectedAfter);
}

// A double page without text, split, is drawn for its halves as it is without reflowing.
TEST_F(ReflowIntakeTest, ASplitPlateIsDrawnAsWithoutReflowing)
{
    QList<PdfPage> pages = TextPdfPages(Layout({QStringLiteral("One paragraph before the plate.")}));
    // The rectangles lie on either side of the middle, 421: one from 40 to 340, the other from 500
    // to 800. Their shades and heights differ, so swapped halves would not compare equal.
    pages.append({QSizeF(842, 595), [](QPainter& painter) {
                      painter.fillRect(QRectF(40, 40, 300, 500), Qt::black);
                      painter.fillRect(QRectF(500, 100, 300, 400), Qt::darkGray);
                  }});
    const QString pdf = m_dir.filePath(QStringLiteral("spread.pdf"));
    ASSERT_TRUE(WritePdf(pdf, pages));

    const QList<QByteArray> reflowed =
        ContentsOf(Take({pdf}, true, SpreadHandling::Split).entries.at(0).pagesWritten);
    const QList<QByteArray> drawn =
        ContentsOf(Take({pdf}, false, SpreadHandling::Split).entries.at(0).pagesWritten);
    // Only the drawn count is fixed: one text page and two halves. Reflowed text may take another
    // number of pages, so its halves are counted from the end.
    ASSERT_GE(reflowed.size(), 3);
    ASSERT_EQ(drawn.size(), 3);
    EXPECT_EQ(reflowed.mid(reflowed.size() - 2), drawn.mid(1));
}

TEST_F(ReflowIntakeTest, ARefusedPdfWritesNothing)
{
    const QString locked = m_dir.filePath(QStringLiteral("locked.pdf"));
    QFile file(locked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(LockedPdf());
    file.close();
    // The second path is never created. Entries are checked in the order of the paths, so a
    // refused PDF must not keep the next one from being reported.
    const IntakeReport report = Take({locked, m_dir.filePath(QStringLiteral("missing.pdf"))}, true);
    ASSERT_EQ(report.entries.size(), 2);
    EXPECT_EQ(report.entries.at(0).refusal, IntakeRefusal::Protected);
    EXPECT_TRUE(report.entries.at(0).pagesWritten.isEmpty());
    EXPECT_EQ(report.entries.at(1).refusal, IntakeRefusal::CannotRead);
    EXPECT_EQ(report.listing.pageCounter, 0);
}

} // namespace
