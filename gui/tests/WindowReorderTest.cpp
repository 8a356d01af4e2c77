// SPDX-License-Identifier: GPL-3.0-or-later
// Reordering pages in the window (Alt and an arrow, a move to a place) and dragging them out.
#include <QDir>
#include <QListWidget>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

#include "gui/CVellumoDlg.h"
#include "gui/PageListView.h"
#include "testsupport/TestVolume.h"
#include "testsupport/WindowTestSupport.h"

namespace {

// Drives a window over a temporary work folder and judges each move by the files it leaves on
// disk. SetUp writes four pages and keeps their bytes in contents before the window opens; Order()
// reads the folder in name order and looks those bytes up, so {1, 0, 2, 3} means the first two
// pages have changed places while the names stay in sequence. The tests move pages by keys or
// through MovePageTo and compare that list. window is declared last and so destroyed first, while
// the notices its notifier writes to still exist.
class WindowReorder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The greys 40, 80, 120 and 160 tell the pages apart: Order() finds a page by its bytes,
        // and indexOf would give the same index for two equal ones.
        for (int i = 1; i <= 4; ++i) {
            const QString name = QStringLiteral("%1.bmp").arg(i, 5, 10, QLatin1Char('0'));
            ASSERT_TRUE(WritePage(folders.work + '/' + name, PlainPicture(QColor(40 * i, 40 * i, 40 * i))));
            contents << ReadFile(folders.work + '/' + name);
        }
        window = std::make_unique<CVellumoDlg>(folder, folders.settings);
        window->SetOpener(std::make_unique<RecordingOpener>(opened));
        window->SetNotifier([this](const QString&, const QString& text, const QString&) { notices << text; });
        window->show();
    }
    QListWidget* List() const { return window->findChild<QListWidget*>("pageList"); }
    // The pages' contents in list order, as indexes into the contents they began with.
    std::vector<int> Order() const
    {
        std::vector<int> order;
        // A page whose bytes match none of the first contents comes out as -1, so a damaged page
        // fails the comparison too.
        for (const QString& name :
             QDir(folders.work).entryList({QStringLiteral("*.bmp")}, QDir::Files, QDir::Name))
            order.push_back(int(contents.indexOf(ReadFile(folders.work + '/' + name))));
        return order;
    }
    void MakeCurrent(const char* label)
    {
        const auto found = List()->findItems(QString::fromLatin1(label), Qt::MatchExactly);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(found.size(), 1);
        List()->setCurrentItem(found.first());
    }

    TestFolders folders;
    WorkFolder folder{folders.work};
    QStringList opened;
    QStringList notices;
    QList<QByteArray> contents;
    std::unique_ptr<CVellumoDlg> window;
};

TEST_F(WindowReorder, AltAndAnArrowMoveTheCurrentPageAndItStaysCurrent)
{
    MakeCurrent("00001.bmp");
    List()->setFocus();
    // The focus arrives through the event loop, once the window is active.
    ASSERT_TRUE(QTest::qWaitFor([&] { return List()->hasFocus(); }));
    QTest::keyClick(List(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(Order(), (std::vector<int>{1, 0, 2, 3}));
    ASSERT_NE(List()->currentItem(), nullptr);
    EXPECT_EQ(List()->currentItem()->text(), QStringLiteral("00002.bmp"));
    QTest::keyClick(List(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(Order(), (std::vector<int>{1, 2, 0, 3}));
    QTest::keyClick(List(), Qt::Key_Up, Qt::AltModifier);
    QTest::keyClick(List(), Qt::Key_Up, Qt::AltModifier);
    QTest::keyClick(List(), Qt::Key_Up, Qt::AltModifier); // already first: nothing
    EXPECT_EQ(Order(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(List()->count(), 4);
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(WindowReorder, APageMovedToAPlaceTakesItAndTheOthersShift)
{
    // Places count from 0: the last page goes to index 1 and pages 1 and 2 shift down. The names
    // follow the places, so the moved page is now 00002.bmp.
    EXPECT_TRUE(window->MovePageTo(QStringLiteral("00004.bmp"), 1));
    EXPECT_EQ(Order(), (std::vector<int>{0, 3, 1, 2}));
    EXPECT_EQ(List()->currentItem()->text(), QStringLiteral("00002.bmp"));
    // 00001.bmp still holds page 0; index 3 is the last place, so {0, 3, 1, 2} becomes {3, 1, 2,
    // 0}.
    EXPECT_TRUE(window->MovePageTo(QStringLiteral("00001.bmp"), 3));
    EXPECT_EQ(Order(), (std::vector<int>{3, 1, 2, 0}));
    EXPECT_FALSE(window->MovePageTo(QStringLiteral("nothere.bmp"), 0));
    EXPECT_FALSE(QFile::exists(folders.work + QStringLiteral("/.inkferry-reorder")));
}

// A drag out offers the selected pages as files of the work folder, to copy; a drop of it back in
// the window never takes the folder's own pages in again.
TEST_F(WindowReorder, PagesDraggedOutAreOfferedAsFilesToCopy)
{
    const QStringList names{QStringLiteral("00002.bmp"), QStringLiteral("00003.bmp")};
    auto* list = window->findChild<PageListView*>("pageList");
    // No drag takes the data over here, so the test owns and frees it.
    const std::unique_ptr<QMimeData> data(list->PagesData(names));
    ASSERT_TRUE(data->hasUrls());
    ASSERT_EQ(data->urls().size(), 2);
    EXPECT_EQ(data->urls()[0], QUrl::fromLocalFile(QDir(folders.work).absoluteFilePath(names[0])));
    EXPECT_TRUE(data->hasFormat(QStringLiteral("text/uri-list")));
    // The labels come back only for files of the work folder; a file from elsewhere gives an empty
    // list.
    EXPECT_EQ(list->DraggedLabels(data.get()), names);
    QMimeData other;
    other.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"))});
    EXPECT_TRUE(list->DraggedLabels(&other).isEmpty());
}

} // namespace
