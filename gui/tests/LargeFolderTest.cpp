// SPDX-License-Identifier: GPL-3.0-or-later
// The window on a large work folder: every page is listed at once, thumbnails are made only for
// the pages in sight and about to be, and pages far out of sight give theirs up.
#include <QFile>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include <unistd.h>

#include "gui/CVellumoDlg.h"
#include "pagefolder/WorkFolder.h"
#include "testsupport/WindowTestSupport.h"

namespace {

QString PageName(int number)
{
    return QStringLiteral("%1.bmp").arg(number, 5, 10, QChar('0'));
}

class LargeFolderTest : public ::testing::Test {
protected:
    QString Work(const QString& name) const { return folders.work + '/' + name; }
    // pages page files, all the same picture (links to one file: quick to make).
    void MakePages(int pages)
    {
        ASSERT_TRUE(WritePage(Work(PageName(1)), PlainPicture(Qt::gray)));
        const QByteArray first = QFile::encodeName(Work(PageName(1)));
        for (int page = 2; page <= pages; ++page)
            ASSERT_EQ(::link(first.constData(), QFile::encodeName(Work(PageName(page))).constData()), 0);
    }
    void Start()
    {
        window = std::make_unique<CVellumoDlg>(folder, folders.settings);
        QObject::connect(window.get(), &QWidget::windowTitleChanged,
                         [this](const QString& title) { captions << title; });
        window->show();
    }
    QListWidget* List() const { return window->findChild<QListWidget*>("pageList"); }
    bool InSight(int row) const
    {
        return List()->viewport()->rect().intersects(List()->visualItemRect(List()->item(row)));
    }
    // Rows in sight, and rows with a thumbnail.
    std::pair<QList<int>, QList<int>> SightAndPictured() const
    {
        QList<int> sight;
        QList<int> pictured;
        for (int row = 0; row < List()->count(); ++row) {
            if (InSight(row))
                sight << row;
            if (!List()->item(row)->icon().isNull())
                pictured << row;
        }
        return {sight, pictured};
    }
    bool Settled() const { return window->windowTitle() == QStringLiteral("Inkferry"); }

    TestFolders folders;
    WorkFolder folder{folders.work};
    QStringList captions;
    std::unique_ptr<CVellumoDlg> window;
};

TEST_F(LargeFolderTest, OpeningMakesOnlyTheThumbnailsInSightBeforeTheWindowShows)
{
    constexpr int kPages = 5000;
    MakePages(kPages);
    Start();
    // As show() returns, before any event: every page listed, the pages in sight pictured and
    // announced in order, nothing else made yet.
    ASSERT_EQ(List()->count(), kPages);
    EXPECT_EQ(folder.PageCounter(), kPages);
    const auto [sight, pictured] = SightAndPictured();
    ASSERT_FALSE(sight.isEmpty());
    EXPECT_LT(sight.size(), kPages / 20);
    EXPECT_EQ(pictured, sight);
    QStringList announced;
    for (const int row : sight)
        announced << QStringLiteral("サムネイル作成... %1/%2").arg(row + 1).arg(kPages);
    EXPECT_EQ(captions.mid(0, announced.size()), announced);

    // Then the pages about to come into sight, in the background, and the caption is back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(); }, 20000));
    const int made = static_cast<int>(SightAndPictured().second.size());
    EXPECT_GT(made, sight.size());
    EXPECT_LE(made, 4 * sight.size());
    EXPECT_EQ(captions.size(), made + 1); // each made thumbnail counted, then "Inkferry"
}

TEST_F(LargeFolderTest, TheEndOfTheFolderGetsItsThumbnailsAndTheStartGivesItsUp)
{
    constexpr int kPages = 3000;
    MakePages(kPages);
    Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(); }, 20000));
    captions.clear();
    List()->scrollToBottom();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto [sight, pictured] = SightAndPictured();
            return sight.contains(kPages - 1) && pictured.mid(pictured.size() - sight.size()) == sight;
        },
        20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(); }, 20000));
    EXPECT_TRUE(List()->item(0)->icon().isNull());
    EXPECT_LE(SightAndPictured().second.size(), 4 * SightAndPictured().first.size());
    EXPECT_TRUE(captions.contains(QStringLiteral("サムネイル作成... %1/%1").arg(kPages)));

    // Back at the start, its thumbnails come again (kept or made anew).
    List()->scrollToTop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !List()->item(0)->icon().isNull(); }, 20000));
}

TEST_F(LargeFolderTest, APageWrittenAnewShowsItsNewPictureAfterTheRebuild)
{
    ASSERT_TRUE(WritePage(Work(PageName(1)), PlainPicture(Qt::white)));
    ASSERT_TRUE(WritePage(Work(PageName(2)), PlainPicture(Qt::white)));
    Start();
    const auto centre = [&](int row) {
        const QImage thumbnail = List()->item(row)->icon().pixmap(List()->iconSize()).toImage();
        return qGray(thumbnail.pixel(thumbnail.width() / 2, thumbnail.height() / 2));
    };
    ASSERT_EQ(centre(0), 255);
    // As another program replaces a page: written beside, then renamed over it.
    ASSERT_TRUE(WritePage(Work("beside.png.bmp"), PlainPicture(Qt::black)));
    ASSERT_TRUE(::rename(QFile::encodeName(Work("beside.png.bmp")).constData(),
                         QFile::encodeName(Work(PageName(1))).constData()) == 0);
    window->RefreshPageList();
    EXPECT_EQ(centre(0), 0);
    EXPECT_EQ(centre(1), 255);
}

} // namespace
