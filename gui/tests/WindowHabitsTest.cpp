// SPDX-License-Identifier: GPL-3.0-or-later
// The page list as people use it: the selection shows only with the focus, every label sits in
// line, new pages come into sight, the usual keys work; named fields; one face for Japanese.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "gui/CSettingDlg.h"
#include "gui/CVellumoDlg.h"
#include "gui/UiFont.h"
#include "testsupport/WindowTestSupport.h"

namespace {

// Drives a real CVellumoDlg over a work folder of test pages and judges it by rendered pixels, key
// events and the files left on disk. A test writes its pages first and then calls Start(), which
// builds and shows the window over what is already there. List() and Item() look the widgets up
// afresh at each call, and Shot() supplies the image whose cells PixelsOf() and FirstDarkRow()
// scan. The last two tests need no window: one reads the setting dialog's accessible names, the
// other the font choice.
class WindowHabitsTest : public ::testing::Test {
protected:
    void Start()
    {
        window = std::make_unique<CVellumoDlg>(folder, folders.settings);
        window->SetOpener(std::make_unique<RecordingOpener>(opened));
        window->SetNotifier([this](const QString&, const QString& text, const QString&) { notices << text; });
        window->show();
        // A widget has the focus only in the active window, so without this wait the focus checks
        // below could time out.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    QString Work(const QString& name) const { return folders.work + '/' + name; }
    QListWidget* List() const { return window->findChild<QListWidget*>("pageList"); }
    QListWidgetItem* Item(const char* label) const
    {
        // value(0) gives null when no label matches, so a test can assert on the item.
        return List()->findItems(label, Qt::MatchExactly).value(0);
    }
    // The viewport is grabbed rather than the whole list because visualItemRect() answers in
    // viewport coordinates, which then index the image directly.
    QImage Shot() const { return List()->viewport()->grab().toImage(); }
    // Pixels of item's cell in shot of exactly colour.
    int PixelsOf(const QImage& shot, QListWidgetItem* item, QColor colour) const
    {
        // A cell scrolled partly out of view is cut to what the shot holds; one wholly outside
        // becomes empty, the loops do not run and the count is 0.
        const QRect cell = List()->visualItemRect(item).intersected(shot.rect());
        int count = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                count += shot.pixelColor(x, y) == colour;
        return count;
    }
    // The first row of item's cell, from its top, holding a dark pixel (the label's text).
    int FirstDarkRow(const QImage& shot, QListWidgetItem* item) const
    {
        const QRect cell = List()->visualItemRect(item).intersected(shot.rect());
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                if (qGray(shot.pixel(x, y)) < 100)
                    return y - cell.top();
        return -1;
    }

    // Order matters: folder is built from folders, and window, declared last, is destroyed first,
    // while the folder and the lists its callbacks write to still exist.
    TestFolders folders;
    WorkFolder folder{folders.work};
    QStringList opened;
    QStringList notices;
    std::unique_ptr<CVellumoDlg> window;
};

TEST_F(WindowHabitsTest, TheSelectionShowsOnlyWhileTheListHasTheFocus)
{
    ASSERT_TRUE(WritePage(Work("00001.bmp"), PlainPicture(Qt::white)));
    ASSERT_TRUE(WritePage(Work("00002.bmp"), PlainPicture(Qt::white)));
    Start();
    Item("00001.bmp")->setSelected(true);
    // Both shots are compared with the active colour, since the window stays active when the focus
    // moves to one of its own buttons.
    const QColor highlight = List()->palette().color(QPalette::Active, QPalette::Highlight);

    List()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return List()->hasFocus(); }));
    EXPECT_GT(PixelsOf(Shot(), Item("00001.bmp"), highlight), 0);

    window->findChild<QPushButton*>("pasteButton")->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !List()->hasFocus(); }));
    const QImage unfocused = Shot();
    EXPECT_EQ(PixelsOf(unfocused, Item("00001.bmp"), highlight), 0);
    EXPECT_TRUE(Item("00001.bmp")->isSelected()); // hidden, not dropped
}

TEST_F(WindowHabitsTest, APageThatCannotBeReadHasItsLabelInLineWithTheOthers)
{
    // White, so that the first dark row belongs to the label and not to the picture above it.
    ASSERT_TRUE(WritePage(Work("00001.bmp"), PlainPicture(Qt::white)));
    ASSERT_TRUE(WriteText(Work("00002.bmp"), "not a picture"));
    Start();
    const QImage shot = Shot();
    const int pictured = FirstDarkRow(shot, Item("00001.bmp"));
    // Rules out the -1 of a cell without a dark pixel; otherwise two blank cells would count as
    // being in line.
    ASSERT_GT(pictured, 0);
    EXPECT_EQ(FirstDarkRow(shot, Item("00002.bmp")), pictured);
}

TEST_F(WindowHabitsTest, AfterADropTheNewPageIsInSight)
{
    ASSERT_TRUE(WritePage(Work("00001.bmp"), PlainPicture(Qt::white)));
    // The number is padded to five digits, so 2 gives 00002.bmp and 200 gives 00200.bmp. The
    // dropped picture then becomes 00201.bmp, far down the list, where it is seen only if the list
    // scrolls to it.
    for (int page = 2; page <= 200; ++page)
        ASSERT_TRUE(
            QFile::copy(Work("00001.bmp"), Work(QStringLiteral("%1.bmp").arg(page, 5, 10, QChar('0')))));
    Start();
    const QString picture = folders.root.filePath("new.png");
    ASSERT_TRUE(PlainPicture(Qt::black).save(picture));
    window->OnDropFiles({picture});
    QListWidgetItem* added = Item("00201.bmp");
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(List()->viewport()->rect().intersects(List()->visualItemRect(added)));
}

TEST_F(WindowHabitsTest, CtrlVPastesAndOnlyTheFocusedListTakesCtrlAAndDelete)
{
    ASSERT_TRUE(WritePage(Work("00001.bmp"), PlainPicture(Qt::white)));
    Start();
    QGuiApplication::clipboard()->setText(QStringLiteral("貼り付けた文"));
    List()->setFocus();
    QTest::keyClick(List(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(FileNames(folders.work), (QStringList{"00001.bmp", "00002.bmp"}));
    ASSERT_EQ(List()->count(), 2);

    // With the focus on a button the selection is hidden: neither key may act on it.
    Item("00002.bmp")->setSelected(true);
    auto* button = window->findChild<QPushButton*>("pasteButton");
    button->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->hasFocus(); }));
    QTest::keyClick(button, Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A acting from the button would have made this 2.
    EXPECT_EQ(List()->selectedItems().size(), 1);
    QTest::keyClick(button, Qt::Key_Delete);
    EXPECT_EQ(FileNames(folders.work), (QStringList{"00001.bmp", "00002.bmp"}));

    List()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return List()->hasFocus(); }));
    QTest::keyClick(List(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(List()->selectedItems().size(), 2);
    QTest::keyClick(List(), Qt::Key_Delete);
    EXPECT_TRUE(FileNames(folders.work).isEmpty());
    EXPECT_EQ(List()->count(), 0);
}

TEST(SettingsFields, EveryNumberFieldIsNamedByItsLabel)
{
    CSettingDlg dialog;
    // Object name of each field, then the accessible name expected of it.
    const std::pair<const char*, const char*> fields[] = {
        {"leftMarginEdit", "左余白"},   {"rightMarginEdit", "右余白"}, {"topMarginEdit", "上余白"},
        {"bottomMarginEdit", "下余白"}, {"lineSpacingEdit", "行間"},   {"charSizeEdit", "文字サイズ"},
        {"tabCountEdit", "タブ数"},     {"faceNameEdit", "フォント"}};
    for (const auto& [name, label] : fields) {
        auto* edit = dialog.findChild<QLineEdit*>(name);
        ASSERT_NE(edit, nullptr) << name;
        EXPECT_EQ(edit->accessibleName(), QString::fromUtf8(label)) << name;
    }
}

TEST(UiFont, AFaceWithoutJapaneseGivesWayToOneWithIt)
{
    const QFont latin(QStringLiteral("DejaVu Sans"), 11);
    // QFontInfo tells the family really matched, not the one asked for. If that family had
    // Japanese, the test below would prove nothing.
    ASSERT_FALSE(QFontDatabase::writingSystems(QFontInfo(latin).family()).contains(QFontDatabase::Japanese));
    const QFont chosen = JapaneseUiFont(latin);
    EXPECT_TRUE(QFontDatabase::writingSystems(QFontInfo(chosen).family()).contains(QFontDatabase::Japanese))
        << QFontInfo(chosen).family().toStdString();
    EXPECT_EQ(chosen.pointSize(), 11);

    const QFont japanese(QStringLiteral("IPAPGothic"), 9);
    // A face that already has Japanese comes back unchanged, its size of 9 included.
    EXPECT_EQ(JapaneseUiFont(japanese), japanese);
}

} // namespace
