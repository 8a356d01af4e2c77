// SPDX-License-Identifier: GPL-3.0-or-later
// The window takes pictures in as the page processing options file says: a dropped or pasted
// double page split in reading order; texts read as Aozora Bunko markup; a damaged file gives
// the page rule.
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QListWidget>
#include <gtest/gtest.h>

#include "gui/CSettingDlg.h"
#include "gui/CVellumoDlg.h"
#include "pagefolder/PageListing.h"
#include "settings/ProcessingOptionsFile.h"
#include "testsupport/SpreadCases.h"
#include "testsupport/TestPictures.h"
#include "testsupport/WindowTestSupport.h"

namespace {

// The tests judge the window by the pages it leaves in the work folder. As the window is declared
// last, it is destroyed before the folder and the list it works with.
class WindowProcessingTest : public ::testing::Test {
protected:
    // Writes the options file before the window is built on the same settings folder. It has to
    // return void, because ASSERT_TRUE leaves the function without a value.
    void Start(const QByteArray& optionsFile)
    {
        ASSERT_TRUE(QDir().mkpath(folders.settings));
        ASSERT_TRUE(WriteFile(folders.settings + QStringLiteral("/inkferry.conf"), optionsFile));
        window = std::make_unique<CVellumoDlg>(folder, folders.settings);
        window->SetOpener(std::make_unique<RecordingOpener>(opened));
        // Notices are dropped, as these tests look only at pages and settings.
        window->SetNotifier([](const QString&, const QString&, const QString&) {});
    }
    // Lists the folder anew on each call, so the result follows every drop and paste.
    QStringList Pages() const { return ListPages(folders.work).names; }
    // The index must be within the current list, so tests check the number of pages first. The
    // tests expect 0 for a black page and 255 for a white one.
    int Centre(int index) const { return CentreGrey(folders.work + u'/' + Pages().at(index)); }

    TestFolders folders;
    WorkFolder folder{folders.work};
    QStringList opened;
    std::unique_ptr<CVellumoDlg> window;
};

class WindowSpreads : public WindowProcessingTest, public ::testing::WithParamInterface<SpreadCase> {};

// Runs once for each row of the shared table, with that row's spread handling and reading order
// written into the options file.
TEST_P(WindowSpreads, ADroppedSpreadBecomesThePagesTheFileAsksFor)
{
    const SpreadCase& c = GetParam();
    Start(QByteArray("[processing]\nspreads=") + c.spreads + "\norder=" + c.order + "\n");
    const QString spread = folders.root.filePath(QStringLiteral("spread.png"));
    ASSERT_TRUE(HalfBlackSpread().save(spread));
    window->OnDropFiles({spread});
    // Ends the test on a wrong count, so that Centre is never asked for a page that does not
    // exist.
    ASSERT_EQ(Pages().size(), qsizetype(c.pages.size()));
    for (std::size_t i = 0; i < c.pages.size(); ++i) {
        // For a page marked Whole only the count is checked; the others must be black or white at
        // the centre, which shows which half came first.
        if (c.pages[i] != SpreadCentre::Whole) {
            EXPECT_EQ(Centre(int(i)), c.pages[i] == SpreadCentre::Black ? 0 : 255) << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, WindowSpreads, ::testing::ValuesIn(SpreadCases()),
                         [](const ::testing::TestParamInfo<SpreadCase>& info) {
                             // The row's name becomes part of the test's name, so it must be
                             // unique in the table and made of letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// The file names no order here, and the black half is expected as the first page.
TEST_F(WindowProcessingTest, APastedSpreadIsSplitToo)
{
    Start("[processing]\nspreads=split\n");
    QGuiApplication::clipboard()->setImage(HalfBlackSpread());
    window->OnPaste();
    ASSERT_EQ(Pages().size(), 2);
    EXPECT_EQ(Centre(0), 0);
    EXPECT_EQ(Centre(1), 255);
}

TEST_F(WindowProcessingTest, TextsAreReadAndSetAsTheFileSays)
{
    // Holds a reading in 《》 and a page break between two short lines, so one intake gives two
    // pages.
    const QByteArray marked = QString::fromUtf8("吾輩《わがはい》\n［＃改ページ］\n猫\n").toUtf8();
    const QString text = folders.root.filePath(QStringLiteral("aozora.txt"));
    ASSERT_TRUE(WriteFile(text, marked));
    Start("[processing]\naozora=auto\n");
    window->OnDropFiles({text});
    EXPECT_EQ(Pages().size(), 2); // the page break begins a page
    QGuiApplication::clipboard()->setText(QString::fromUtf8(marked));
    window->OnPaste();
    // The paste adds its two pages to the two from the drop, which shows that the clipboard text
    // follows the same markup.
    EXPECT_EQ(Pages().size(), 4);
}

// The spread stays one page, so unreadable options neither stop the intake nor split the picture.
// The length 12 is given outright: two control bytes, nine characters and the final byte.
TEST_F(WindowProcessingTest, ADamagedOptionsFileGivesThePageRule)
{
    Start(QByteArray("\x01\x02 not ini \xff", 12));
    const QString spread = folders.root.filePath(QStringLiteral("spread.png"));
    ASSERT_TRUE(HalfBlackSpread().save(spread));
    window->OnDropFiles({spread});
    EXPECT_EQ(Pages().size(), 1);
}

// The 設定 dialog's second tab: OK writes the options file, and the next drop follows it;
// Cancel, and OK with nothing changed, leave the file as it is.
TEST_F(WindowProcessingTest, TheSettingsDialogWritesTheOptionsFileOnlyWhenConfirmedAndChanged)
{
    // The comment line and the spacing make any rewriting show, since the file is compared byte
    // for byte and not by its settings.
    const QByteArray handWritten("# mine\n[processing]\ngamma=1.0\n");
    Start(handWritten);
    const QString file = folders.settings + QStringLiteral("/inkferry.conf");
    // Opens the settings once, with a runner that works the dialog in code in place of a user.
    // Both flags are captured by value, because the window keeps the runner after this call.
    const auto runWith = [&](bool change, bool confirm) {
        window->SetSettingsRunner([change, confirm](CSettingDlg& dialog) {
            dialog.UpdateData(false);
            // Index 1 is the entry that reads back as SpreadHandling::Split after the confirmed
            // run.
            if (change)
                dialog.findChild<QComboBox*>(QStringLiteral("spreadsBox"))->setCurrentIndex(1);
            // Either call sets the dialog's result, which the runner hands back to the window.
            confirm ? dialog.accept() : dialog.reject();
            return dialog.result();
        });
        window->OnSettings();
    };
    // The confirmed change comes last, because the two runs before it compare the file with its
    // first contents.
    runWith(true, false);
    EXPECT_EQ(ReadFile(file), handWritten) << "cancelled";
    runWith(false, true);
    EXPECT_EQ(ReadFile(file), handWritten) << "confirmed unchanged";
    runWith(true, true);
    EXPECT_EQ(LoadProcessingOptionsFile(file).spreads, SpreadHandling::Split);

    const QString spread = folders.root.filePath(QStringLiteral("spread.png"));
    ASSERT_TRUE(HalfBlackSpread().save(spread));
    // The same window is used without a restart, so two pages show that it picked up the new
    // options.
    window->OnDropFiles({spread});
    EXPECT_EQ(Pages().size(), 2);
}

// The second tab's preview starts from the last picture or document dropped; a paste or a text
// leaves it where it was.
TEST_F(WindowProcessingTest, TheSettingsPreviewStartsFromTheLastPictureTakenIn)
{
    Start({});
    // A value the dialog would not give, so a runner that was never called is not mistaken for an
    // empty preview.
    QString previewed = QStringLiteral("not asked");
    window->SetSettingsRunner([&previewed](CSettingDlg& dialog) {
        previewed = dialog.PreviewSource();
        // Rejecting the dialog keeps these runs from changing the options file.
        return int(QDialog::Rejected);
    });
    window->OnSettings();
    EXPECT_EQ(previewed, QString());

    const QString first = folders.root.filePath(QStringLiteral("a.png"));
    const QString second = folders.root.filePath(QStringLiteral("b.png"));
    const QString text = folders.root.filePath(QStringLiteral("c.txt"));
    ASSERT_TRUE(HalfBlackSpread().save(first));
    ASSERT_TRUE(HalfBlackSpread().save(second));
    ASSERT_TRUE(WriteFile(text, "text"));
    // Dropped as b, a, c, but taken in as a, b, c. The text comes last and does not count, so
    // b.png is the one expected.
    window->OnDropFiles({second, first, text});
    window->OnSettings();
    EXPECT_EQ(previewed, second) << "the last taken in name order";
    QGuiApplication::clipboard()->setImage(HalfBlackSpread());
    window->OnPaste();
    window->OnDropFiles({text});
    window->OnSettings();
    EXPECT_EQ(previewed, second);
}

} // namespace

namespace {

// A picture whose top half is black and bottom half white, page-sized.
QImage TopBlack()
{
    QImage image(600, 700, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Rows 0 to 349 of 700 are black, so a half turn moves the black exactly onto the lower half.
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 600; ++x)
            image.setPixel(x, y, qRgb(0, 0, 0));
    return image;
}

// Gives -1 when the page yields no levels, which matches neither the 0 for black nor the 15 for
// white that the test expects.
int LevelOf(const QString& page, int x, int y)
{
    const std::vector<int> levels = PageLevels(ReadFile(page));
    return levels.empty() ? -1 : LevelAt(levels, x, y);
}

// The first page starts black on top. After the half turn it is white at row 10 and black at row
// 690; after the swap that black lower half is found in the second file.
TEST_F(WindowProcessingTest, APageTurnsAHalfTurnAndTwoNeighboursSwap)
{
    Start("[processing]\n");
    const QString top = folders.root.filePath(QStringLiteral("a.png"));
    const QString white = folders.root.filePath(QStringLiteral("b.png"));
    ASSERT_TRUE(TopBlack().save(top));
    ASSERT_TRUE(PlainPicture(Qt::white).save(white));
    window->OnDropFiles({top, white});
    ASSERT_EQ(Pages().size(), 2);
    // The paths are taken once and used to the end, because a swap exchanges what the two files
    // hold and leaves their names as they are.
    const QString first = folders.work + u'/' + Pages().at(0);
    const QString second = folders.work + u'/' + Pages().at(1);
    auto* list = window->findChild<QListWidget*>(QStringLiteral("pageList"));
    ASSERT_TRUE(list);

    list->clearSelection();
    list->item(0)->setSelected(true);
    // A single selected page has no partner, so no swap is offered.
    EXPECT_FALSE(window->CanSwapSelected());
    window->OnTurnSelectedHalf();
    EXPECT_EQ(LevelOf(first, 10, 10), 15);
    EXPECT_EQ(LevelOf(first, 10, 690), 0);

    list->clearSelection();
    list->item(0)->setSelected(true);
    list->item(1)->setSelected(true);
    EXPECT_TRUE(window->CanSwapSelected());
    window->OnSwapSelectedPages();
    EXPECT_EQ(Pages().size(), 2);
    // Row 690 tells the pages apart: after the turn both are white at the top, and only the turned
    // one is black below.
    EXPECT_EQ(LevelOf(first, 10, 690), 15);
    EXPECT_EQ(LevelOf(second, 10, 690), 0);
}

} // namespace
