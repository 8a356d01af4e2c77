// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog's live preview: the pages a source becomes, redrawn as the second tab's
// options change, a message for a source that gives none, and a close while it draws.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <memory>

#include "convert/PagePreview.h"
#include "gui/CSettingDlg.h"
#include "gui/PagePreviewPane.h"
#include "imaging/Raster.h"
#include "intake/PreviewPicture.h"
#include "testsupport/DocumentFixtures.h"
#include "testsupport/TestFiles.h"

namespace {

// A double page, odd-sized: a dark textured left half, a light right half, a white gutter.
QImage Spread(int width = 301, int height = 203)
{
    QImage spread(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int shade = (x * 7 + y * 3) % 90;
            const bool gutter = std::abs(x - width / 2) < 4;
            spread.setPixel(x, y,
                            gutter          ? qRgb(255, 255, 255)
                            : x < width / 2 ? qRgb(20 + shade, 40 + shade, 30)
                                            : qRgb(150 + shade, 160 + shade, 140 + shade));
        }
    return spread;
}

// The pages the preview must show for the picture file under dither and options.
std::vector<QImage> Expected(const QString& path, int dither, const ProcessingOptions& options)
{
    Raster source;
    EXPECT_EQ(source.Load(path), RasterLoadError::None);
    PagePreview preview;
    preview.SetSource(source);
    return preview.Pages(dither, options);
}

// The pages the preview must show for a document under dither and options: its page drawn as
// the intake draws it for those options.
std::vector<QImage> ExpectedOfDocument(const QString& path, int dither, const ProcessingOptions& options)
{
    const PreviewPicture loaded = LoadPreviewPicture(path, options);
    EXPECT_FALSE(loaded.picture.IsNull()) << loaded.error.toStdString();
    PagePreview preview;
    preview.SetSource(loaded.picture);
    return preview.Pages(dither, options);
}

class PagePreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialog = std::make_unique<CSettingDlg>();
        dialog->SetWarner([this](QWidget*, const QString& text) { warnings << text; });
        dialog->CopyFrom(DefaultPageSettings());
        dialog->Processing = given;
        spread = folder.filePath(QStringLiteral("spread.png"));
        ASSERT_TRUE(Spread().save(spread));
    }
    void TearDown() override
    {
        dialog.reset();
        QThreadPool::globalInstance()->waitForDone();
    }
    // Opens the dialog on the second tab, previewing source.
    void OpenOn(const QString& source)
    {
        dialog->SetPreviewSource(source);
        dialog->UpdateData(false);
        dialog->show();
        dialog->findChild<QTabBar*>("settingsTabs")->setCurrentIndex(1);
    }
    PagePreviewPane* Pane() { return dialog->findChild<PagePreviewPane*>("previewPane"); }
    bool Shows(const std::vector<QImage>& pages)
    {
        return QTest::qWaitFor([&] { return Pane()->Pages() == pages; }, 10000);
    }
    template <typename Control> Control* Find(const char* name) { return dialog->findChild<Control*>(name); }

    QTemporaryDir folder;
    QString spread;
    ProcessingOptions given;
    std::unique_ptr<CSettingDlg> dialog;
    QStringList warnings;
};

TEST_F(PagePreviewTest, ShowsThePageTheSourceBecomesAtOneToOne)
{
    OpenOn(spread);
    ASSERT_TRUE(Shows(Expected(spread, 0, given)));
    EXPECT_EQ(Pane()->Message(), QString());
    auto* page = Pane()->findChild<QLabel*>("previewPage1");
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->pixmap().size(), QSize(600, 700)) << "one page pixel a screen pixel";
    EXPECT_EQ(page->size() * page->devicePixelRatioF(), QSize(600, 700));
    EXPECT_EQ(page->pixmap().toImage().pixel(5, 5), Pane()->Pages()[0].pixel(5, 5));
    EXPECT_EQ(Pane()->findChild<QLabel*>("previewPage2"), nullptr);
    EXPECT_TRUE(Pane()->findChild<QLabel*>("previewSourceLabel")->text().contains("spread.png"));
}

// The second tab grows for the preview and may be resized; back on the first, the dialog is the
// template's again, OK and Cancel where the template puts them.
TEST_F(PagePreviewTest, TheFirstTabKeepsTheTemplatesSizeAfterTheSecondGrew)
{
    OpenOn(spread);
    auto* tabs = Find<QTabBar>("settingsTabs");
    const QSize templateSize(400, 382);
    EXPECT_GT(dialog->width(), templateSize.width());
    EXPECT_NE(dialog->minimumSize(), dialog->maximumSize());
    EXPECT_TRUE(Pane()->isVisible());
    tabs->setCurrentIndex(0);
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    EXPECT_EQ(dialog->size(), templateSize + QSize(0, tabs->height()));
    const auto* page = Find<QWidget>("settingsPage");
    EXPECT_EQ(Find<QPushButton>("okButton")->geometry().translated(-page->mapTo(dialog.get(), QPoint())),
              QRect(288, 344, 100, 28));
    EXPECT_EQ(Find<QPushButton>("cancelButton")->geometry().translated(-page->mapTo(dialog.get(), QPoint())),
              QRect(184, 344, 100, 28));
}

// Every change of a picture option or the dither switch draws again; none of it is taken over.
TEST_F(PagePreviewTest, RedrawsAsTheOptionsChange)
{
    OpenOn(spread);
    ProcessingOptions options = given;
    ASSERT_TRUE(Shows(Expected(spread, 0, options)));

    Find<QDoubleSpinBox>("gammaBox")->setValue(2.0);
    options.gamma = 2.0;
    EXPECT_TRUE(Shows(Expected(spread, 0, options))) << "gamma";

    Find<QComboBox>("spreadsBox")->setCurrentIndex(1);
    options.spreads = SpreadHandling::Split;
    const std::vector<QImage> halves = Expected(spread, 0, options);
    ASSERT_EQ(halves.size(), 2u);
    EXPECT_TRUE(Shows(halves)) << "split";
    EXPECT_TRUE(Pane()->findChild<QLabel*>("previewPage2")->isVisible());

    Find<QComboBox>("orderBox")->setCurrentIndex(1);
    EXPECT_TRUE(Shows({halves[1], halves[0]})) << "right to left";
    options.order = ReadingOrder::RightToLeft;

    Find<QCheckBox>("ditherCheck")->setChecked(true);
    EXPECT_TRUE(Shows(Expected(spread, 1, options))) << "dither";
    Find<QComboBox>("kernelBox")->setCurrentIndex(4);
    options.kernel = DiffusionKernel::Bayer;
    EXPECT_TRUE(Shows(Expected(spread, 1, options))) << "kernel";

    EXPECT_EQ(dialog->Processing, given);
    EXPECT_EQ(dialog->Dither, 0);
    EXPECT_TRUE(warnings.isEmpty());
}

// A PDF's double page is drawn anew when split is chosen or left, as the intake draws it then.
TEST_F(PagePreviewTest, APdfSpreadIsDrawnAgainForItsHalves)
{
    const QString pdf = folder.filePath(QStringLiteral("spread.pdf"));
    const auto lines = [](QPainter& painter) {
        for (int x = 0; x < 842; x += 3)
            painter.fillRect(QRectF(x, 0, 1.3, 595), QColor(x % 200, x % 200, x % 200));
    };
    ASSERT_TRUE(WritePdf(pdf, {{QSizeF(842, 595), lines}}));
    OpenOn(pdf);
    ProcessingOptions options = given;
    ASSERT_TRUE(Shows(ExpectedOfDocument(pdf, 0, options)));
    auto* spreads = Find<QComboBox>("spreadsBox");
    spreads->setCurrentIndex(1);
    options.spreads = SpreadHandling::Split;
    const std::vector<QImage> halves = ExpectedOfDocument(pdf, 0, options);
    ASSERT_EQ(halves.size(), 2u);
    EXPECT_TRUE(Shows(halves)) << "split";
    spreads->setCurrentIndex(0);
    options.spreads = SpreadHandling::Turn;
    EXPECT_TRUE(Shows(ExpectedOfDocument(pdf, 0, options))) << "turned";
}

// Options changed while a large picture is decoded: the wishes made meanwhile are not drawn
// one by one, and the newest is what stays shown.
TEST_F(PagePreviewTest, TheNewestOptionsSupersedeTheWaitingOnes)
{
    const QString large = folder.filePath(QStringLiteral("large.jpg"));
    ASSERT_TRUE(Spread(4000, 3000).save(large, "JPG", 90));
    int drawn = 0;
    QObject::connect(Pane(), &PagePreviewPane::Drawn, [&drawn] { ++drawn; });
    OpenOn(large);
    auto* gamma = Find<QDoubleSpinBox>("gammaBox");
    for (int step = 1; step <= 20; ++step)
        gamma->setValue(1.0 + step * 0.05);
    ProcessingOptions last = given;
    last.gamma = 2.0;
    const std::vector<QImage> expected = Expected(large, 0, last);
    EXPECT_TRUE(Shows(expected));
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(Pane()->Pages(), expected);
    EXPECT_LE(drawn, 2) << "drawn while the picture was decoded: the newest only";
}

TEST_F(PagePreviewTest, SaysWhyASourceGivesNoPage)
{
    const QString broken = folder.filePath(QStringLiteral("broken.jpg"));
    ASSERT_TRUE(WriteFile(broken, "no picture in here"));
    OpenOn(broken);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Pane()->Message().contains(broken); }, 10000))
        << Pane()->Message().toStdString();
    EXPECT_TRUE(Pane()->Message().contains("プレビューできません")) << Pane()->Message().toStdString();
    EXPECT_TRUE(Pane()->findChild<QLabel*>("previewMessage")->isVisible());
    // Said once, in the pane, however often the options change.
    Find<QDoubleSpinBox>("gammaBox")->setValue(1.5);
    Find<QComboBox>("spreadsBox")->setCurrentIndex(2);
    QTest::qWait(100);
    EXPECT_TRUE(Pane()->Pages().empty());
    EXPECT_TRUE(Pane()->Message().contains(broken));
    EXPECT_TRUE(warnings.isEmpty());
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<QMessageBox*>(window), nullptr);
}

TEST_F(PagePreviewTest, WithoutASourceItAsksForOne)
{
    OpenOn({});
    EXPECT_TRUE(Pane()->Message().contains("ファイルを選ぶ")) << Pane()->Message().toStdString();
    EXPECT_TRUE(Pane()->Pages().empty());
}

TEST_F(PagePreviewTest, TheButtonPicksAnotherSource)
{
    const QString other = folder.filePath(QStringLiteral("other.png"));
    ASSERT_TRUE(Spread(120, 260).save(other));
    OpenOn(spread);
    ASSERT_TRUE(Shows(Expected(spread, 0, given)));
    QString offeredFrom;
    Pane()->SetSourceChooser([&](QWidget*, const QString& current) {
        offeredFrom = current;
        return QString(other);
    });
    QTest::mouseClick(Pane()->findChild<QPushButton*>("previewChooseButton"), Qt::LeftButton);
    EXPECT_EQ(offeredFrom, spread);
    EXPECT_TRUE(Shows(Expected(other, 0, given)));
    EXPECT_EQ(dialog->PreviewSource(), other);
    // Cancelled: the source stays.
    Pane()->SetSourceChooser([](QWidget*, const QString&) { return QString(); });
    QTest::mouseClick(Pane()->findChild<QPushButton*>("previewChooseButton"), Qt::LeftButton);
    EXPECT_EQ(dialog->PreviewSource(), other);
}

// Nothing is decoded for a dialog that never shows the second tab.
TEST_F(PagePreviewTest, DecodesNothingUntilTheTabIsShown)
{
    dialog->SetPreviewSource(spread);
    dialog->UpdateData(false);
    dialog->show();
    Find<QDoubleSpinBox>("gammaBox")->setValue(1.5);
    QTest::qWait(100);
    EXPECT_TRUE(Pane()->Pages().empty());
    EXPECT_EQ(QThreadPool::globalInstance()->activeThreadCount(), 0);
}

// Closed while a large picture is decoded and drawn: the dialog goes at once, and the drawing
// that ends after it shows nothing anywhere.
TEST_F(PagePreviewTest, ClosesCleanlyWhileItDraws)
{
    const QString large = folder.filePath(QStringLiteral("large.jpg"));
    ASSERT_TRUE(Spread(4000, 3000).save(large, "JPG", 90));
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm);
        dialog = std::make_unique<CSettingDlg>();
        dialog->CopyFrom(DefaultPageSettings());
        OpenOn(large);
        Find<QDoubleSpinBox>("gammaBox")->setValue(1.7);
        confirm ? dialog->accept() : dialog->reject();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), confirm ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(dialog->Processing.gamma, confirm ? 1.7 : 1.0);
        dialog.reset();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
}

} // namespace
