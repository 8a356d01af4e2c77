// SPDX-License-Identifier: GPL-3.0-or-later
// Reordering pages in the list by hand (Alt+Up / Alt+Down, a drag inside the list) and dragging
// them out: the files are renumbered, the thumbnails and the selection follow, and the list's own
// pages are never taken in again as a drop.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

#include "gui/CVellumoDlg.h"
#include "gui/PageListView.h"
#include "testsupport/TestFiles.h"
#include "testsupport/WindowTestSupport.h"

namespace {

// Greys far enough apart to tell the pages' thumbnails from each other.
const QColor kGreys[] = {QColor(0, 0, 0), QColor(85, 85, 85), QColor(170, 170, 170), QColor(255, 255, 255)};

// Runs the window over a work folder of plain grey pages and checks both what the files hold and
// what the list shows. Start() has to come first in a test: it writes the pages, keeps their bytes
// in m_bytes and opens the window, and the order helpers compare with those bytes. The tests then
// send Qt key or drag events and read the outcome back by file name. In the order strings the
// position is the file and the digit is the page it first held, so "1023" means 00001.bmp now
// holds the second page.
class PageReorderWindowTest : public ::testing::Test {
protected:
    // Pages 00001.bmp... in the greys above, in order; then the window.
    void Start(int pages)
    {
        // pages must not exceed four, the number of entries in kGreys.
        for (int i = 0; i < pages; ++i)
            ASSERT_TRUE(WritePage(Work(Name(i)), PlainPicture(kGreys[i])));
        // Read back from disk, so that FileOrder() compares whole files with whole files.
        for (int i = 0; i < pages; ++i)
            m_bytes << ReadFile(Work(Name(i)));
        window = std::make_unique<CVellumoDlg>(folder, folders.settings);
        window->SetOpener(std::make_unique<RecordingOpener>(opened));
        window->SetNotifier([this](const QString&, const QString& text, const QString&) { notices << text; });
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        List()->setFocus();
        // Focus arrives through the event loop, and the Alt keys move pages only while the list
        // has it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return List()->hasFocus(); }));
    }
    // i counts from 0 and the names from 1, padded to five digits: Name(0) is "00001.bmp".
    static QString Name(int i) { return QStringLiteral("%1.bmp").arg(i + 1, 5, 10, QLatin1Char('0')); }
    QString Work(const QString& name) const { return folders.work + '/' + name; }
    PageListView* List() const { return window->findChild<PageListView*>("pageList"); }
    // Finds the item by its present name, so after a reorder Item(0) is 00001.bmp whatever page it
    // holds. It is null when no item has that name, and the callers use it unchecked.
    QListWidgetItem* Item(int i) const { return List()->findItems(Name(i), Qt::MatchExactly).value(0); }
    void Select(std::initializer_list<int> pages)
    {
        List()->clearSelection();
        for (const int i : pages)
            Item(i)->setSelected(true);
        // NoUpdate makes the first page current without touching the selection just built. pages
        // must not be empty, as its first element is read here.
        List()->setCurrentItem(Item(*pages.begin()), QItemSelectionModel::NoUpdate);
    }
    // Which of the first pages each file holds now, as their first greys' indices: "1023".
    std::string FileOrder() const
    {
        std::string order;
        // The bytes of each page must differ, since indexOf gives the first match. A missing or
        // altered file gives -1, which shows as '/', the character before '0'.
        for (int i = 0; i < m_bytes.size(); ++i)
            order += char('0' + m_bytes.indexOf(ReadFile(Work(Name(i)))));
        return order;
    }
    // The same, read from the thumbnails the list shows.
    std::string ThumbnailOrder() const
    {
        std::string order;
        for (int i = 0; i < m_bytes.size(); ++i) {
            const QImage thumb = Item(i)->icon().pixmap(List()->iconSize()).toImage();
            // The middle pixel is taken, away from any edge of the thumbnail.
            const int grey = qGray(thumb.pixel(thumb.width() / 2, thumb.height() / 2));
            int nearest = 0;
            // Scaling may shift a grey a little, so the nearest one counts: 90 is 90, 5, 80 and
            // 165 away from the four, which gives 1.
            for (int k = 1; k < 4; ++k)
                if (std::abs(grey - kGreys[k].red()) < std::abs(grey - kGreys[nearest].red()))
                    nearest = k;
            order += char('0' + nearest);
        }
        return order;
    }
    std::vector<int> SelectedPages() const
    {
        std::vector<int> pages;
        for (int i = 0; i < m_bytes.size(); ++i)
            if (Item(i)->isSelected())
                pages.push_back(i);
        return pages;
    }
    // This is a row, not a name; it equals the page index as long as the list is in name order.
    int CurrentPage() const { return List()->currentItem() ? List()->row(List()->currentItem()) : -1; }

    // A drag from a program outside, or from the list itself, dropped at pos on the list.
    void DropOnList(QMimeData& data, QPoint pos, bool* accepted)
    {
        // An item view gets its drag events on the viewport, and visualItemRect() uses the
        // viewport's coordinates too.
        QWidget* target = List()->viewport();
        QDragEnterEvent enter(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QDropEvent drop(QPointF(pos), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        *accepted = drop.isAccepted();
        // Runs the calls queued for the window, so that work put off by the drop is done before
        // the caller checks.
        QCoreApplication::sendPostedEvents(window.get(), QEvent::MetaCall);
    }
    // Left of the page's middle: a drop there puts pages before it.
    QPoint LeftOf(int i) const
    {
        const QRect rect = List()->visualItemRect(Item(i));
        return {rect.left() + 2, rect.center().y()};
    }
    QPoint RightOf(int i) const
    {
        // QRect::right() is the last column inside the rectangle, so two less is still on the
        // page.
        const QRect rect = List()->visualItemRect(Item(i));
        return {rect.right() - 2, rect.center().y()};
    }

    // Has to stand before folder, whose initialiser reads folders.work.
    TestFolders folders;
    WorkFolder folder{folders.work};
    QStringList opened;
    QStringList notices;
    // Declared after folder and notices, so it is destroyed before them; its notifier writes to
    // notices.
    std::unique_ptr<CVellumoDlg> window;

private:
    QList<QByteArray> m_bytes;
};

TEST_F(PageReorderWindowTest, AltDownAndAltUpMoveTheSelectionAndTheThumbnailsFollow)
{
    Start(4);
    Select({0});
    QTest::keyClick(List(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(FileOrder(), "1023");
    EXPECT_EQ(ThumbnailOrder(), "1023");
    EXPECT_EQ(SelectedPages(), std::vector<int>{1}) << "the moved page stays selected under its new name";
    EXPECT_EQ(CurrentPage(), 1);

    // The selection followed the page to 00002.bmp, so a second press carries the same page on to
    // third place.
    QTest::keyClick(List(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(FileOrder(), "1203");
    QTest::keyClick(List(), Qt::Key_Up, Qt::AltModifier);
    QTest::keyClick(List(), Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(FileOrder(), "0123");
    QTest::keyClick(List(), Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(FileOrder(), "0123") << "the first page has nowhere to go";
    EXPECT_EQ(SelectedPages(), std::vector<int>{0});

    // Two together move as a block.
    Select({1, 2});
    // Page 3 passes over both selected pages: 0123 becomes 0312.
    QTest::keyClick(List(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(FileOrder(), "0312");
    EXPECT_EQ(ThumbnailOrder(), "0312");
    EXPECT_EQ(SelectedPages(), (std::vector<int>{2, 3}));
    EXPECT_TRUE(notices.isEmpty()) << notices.join(' ').toStdString();
    // Renumbering must leave no extra or misnamed file behind.
    EXPECT_EQ(FileNames(folders.work), (QStringList{Name(0), Name(1), Name(2), Name(3)}));
}

TEST_F(PageReorderWindowTest, TheKeysMoveNothingWhileTheListHasNoFocus)
{
    Start(3);
    Select({0});
    auto* button = window->findChild<QPushButton*>("pasteButton");
    button->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->hasFocus(); }));
    QTest::keyClick(button, Qt::Key_Down, Qt::AltModifier);
    // Sent to the window itself as well, so that neither way in reaches the list.
    QTest::keyClick(window.get(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(FileOrder(), "012");
}

TEST_F(PageReorderWindowTest, ADragInsideTheListReordersAndTakesNothingIn)
{
    Start(4);
    Select({0, 1});
    std::unique_ptr<QMimeData> data(List()->PagesData({Name(0), Name(1)}));
    bool accepted = false;
    // A drop right of the last page puts the block at the end: 0 and 1 leave the front, giving
    // 2301.
    DropOnList(*data, RightOf(3), &accepted);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(FileOrder(), "2301");
    EXPECT_EQ(ThumbnailOrder(), "2301");
    EXPECT_EQ(SelectedPages(), (std::vector<int>{2, 3}));
    EXPECT_EQ(FileNames(folders.work).size(), 4) << "no page was taken in again";

    // The drag names files, not first pages: 00004.bmp now holds page 1, so moving it to the front
    // turns 2301 into 1230.
    std::unique_ptr<QMimeData> last(List()->PagesData({Name(3)}));
    DropOnList(*last, LeftOf(0), &accepted);
    EXPECT_EQ(FileOrder(), "1230");
    EXPECT_EQ(SelectedPages(), std::vector<int>{0});
    EXPECT_TRUE(notices.isEmpty()) << notices.join(' ').toStdString();
}

TEST_F(PageReorderWindowTest, TheListsOwnPagesDroppedBesideTheListDoNothing)
{
    Start(2);
    std::unique_ptr<QMimeData> data(List()->PagesData({Name(0)}));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    // The drop is sent although the enter was refused, so the drop handling is tested on its own.
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    QCoreApplication::sendPostedEvents(window.get(), QEvent::MetaCall);
    EXPECT_EQ(FileNames(folders.work), (QStringList{Name(0), Name(1)}));
    EXPECT_EQ(FileOrder(), "01");
}

TEST_F(PageReorderWindowTest, FilesFromOutsideDroppedOnTheListAreTakenIn)
{
    Start(1);
    const QString picture = folders.root.path() + QStringLiteral("/outside.png");
    ASSERT_TRUE(PlainPicture(Qt::black).save(picture));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(picture)});
    bool accepted = false;
    DropOnList(data, LeftOf(0), &accepted);
    EXPECT_TRUE(accepted);
    // Checks that one page was added, not which of the two names it took.
    EXPECT_EQ(FileNames(folders.work), (QStringList{Name(0), Name(1)}));
    // The file outside is copied, not moved.
    EXPECT_TRUE(QFile::exists(picture));
}

TEST_F(PageReorderWindowTest, APagesDragOffersTheFilesAsUrlsToCopy)
{
    Start(2);
    std::unique_ptr<QMimeData> data(List()->PagesData({Name(0), Name(1)}));
    EXPECT_TRUE(data->hasFormat(QStringLiteral("text/uri-list")));
    EXPECT_EQ(data->urls(),
              (QList<QUrl>{QUrl::fromLocalFile(Work(Name(0))), QUrl::fromLocalFile(Work(Name(1)))}));
    // Another window's drag of pages is files like any other, not a reorder of ours.
    PageListView other;
    // Both lists name the same page, so IsOwnDrag() has to go by where the data came from.
    std::unique_ptr<QMimeData> foreign(other.PagesData({Name(0)}));
    EXPECT_FALSE(List()->IsOwnDrag(foreign.get()));
    EXPECT_TRUE(List()->IsOwnDrag(data.get()));
}

} // namespace
