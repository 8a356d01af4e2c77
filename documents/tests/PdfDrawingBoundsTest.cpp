// SPDX-License-Identifier: GPL-3.0-or-later
// What a PDF page may cost to draw: trimming magnifies a little content only so far, and a page
// that would take longer than its time budget is refused, while a stop is still heard.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include "documents/PdfSource.h"
#include "testsupport/DocumentFixtures.h"
#include "testsupport/HeavyPdfFixture.h"
#include "testsupport/TestFiles.h"

namespace {

class PdfDrawingBoundsTest : public testing::Test {
protected:
    QString File(const QString& name, const QByteArray& bytes)
    {
        QString path = m_folder.filePath(name);
        EXPECT_TRUE(WriteFile(path, bytes));
        return path;
    }

    QTemporaryDir m_folder;
};

// Before, a speck of a point was drawn across the whole page, at about 40,000 dots per inch.
TEST_F(PdfDrawingBoundsTest, TrimmingMagnifiesASpeckAtMostFourTimes)
{
    const DocumentOpening opening = PdfSource::Open(File("speck.pdf", SpeckPdf(1)), DocumentOptions());
    ASSERT_EQ(opening.error, DocumentFailure::None) << opening.message.toStdString();
    const DocumentPage page = opening.source->LoadPage(0, {});
    ASSERT_FALSE(page.picture.IsNull()) << page.error.toStdString();
    const QRect dark = DarkBounds(page.picture.Image());
    ASSERT_FALSE(dark.isEmpty());
    // A point is 0.83 pixels of the whole page's drawing: at most 4 times that, and a pixel of
    // antialiasing on each side.
    EXPECT_LE(dark.width(), 6);
    EXPECT_LE(dark.height(), 6);
}

// Content a quarter of the page or larger is still drawn as large as the page allows.
TEST_F(PdfDrawingBoundsTest, TrimmingStillFillsThePageWithModestContent)
{
    const DocumentOpening opening = PdfSource::Open(File("square.pdf", SpeckPdf(200)), DocumentOptions());
    const DocumentPage page = opening.source->LoadPage(0, {});
    ASSERT_FALSE(page.picture.IsNull());
    EXPECT_GT(DarkBounds(page.picture.Image()).width(), 500);
}

// Before, nested forms kept poppler busy for minutes: its abort callback is asked only between
// the page's own operations, never inside a form.
TEST_F(PdfDrawingBoundsTest, APageBeyondItsTimeBudgetIsRefusedAndTheNextIsDrawn)
{
    DocumentOptions options;
    options.pageTimeBudget = std::chrono::milliseconds(300);
    const DocumentOpening opening = PdfSource::Open(File("forms.pdf", NestedFormsPdf(9, 10)), options);
    ASSERT_EQ(opening.error, DocumentFailure::None) << opening.message.toStdString();
    const DocumentPage slow = opening.source->LoadPage(0, {});
    EXPECT_TRUE(slow.picture.IsNull());
    EXPECT_EQ(slow.failure, DocumentFailure::TooLarge);
    EXPECT_TRUE(slow.error.contains("took longer than 0.3 seconds")) << slow.error.toStdString();
    const DocumentPage next = opening.source->LoadPage(1, {});
    ASSERT_FALSE(next.picture.IsNull()) << next.error.toStdString();
    EXPECT_FALSE(DarkBounds(next.picture.Image()).isEmpty());
}

TEST_F(PdfDrawingBoundsTest, AStopIsHeardInsideNestedForms)
{
    const DocumentOpening opening =
        PdfSource::Open(File("forms.pdf", NestedFormsPdf(9, 10)), DocumentOptions());
    ASSERT_EQ(opening.error, DocumentFailure::None);
    std::atomic<bool> stop = false;
    std::thread stopper([&stop] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        stop = true;
    });
    const DocumentPage page = opening.source->LoadPage(0, [&stop] { return stop.load(); });
    stopper.join();
    EXPECT_EQ(page.failure, DocumentFailure::Stopped);
    EXPECT_TRUE(page.picture.IsNull());
}

} // namespace
