// SPDX-License-Identifier: GPL-3.0-or-later
// The window on a screen of two device pixels per logical pixel: thumbnails stay sharp.
#include <QApplication>
#include <QListWidget>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "gui/CVellumoDlg.h"
#include "testsupport/TestMain.h"
#include "testsupport/WindowTestSupport.h"

namespace {

TEST(HighDensityScreen, ThumbnailsCarryTwiceThePixelsAtTheLogicalThumbSize)
{
    TestFolders folders;
    ASSERT_TRUE(WritePage(folders.work + "/00001.bmp", PlainPicture(Qt::gray)));
    WorkFolder folder(folders.work);
    CVellumoDlg window(folder, folders.settings);
    window.show();
    ASSERT_EQ(window.devicePixelRatioF(), 2.0);
    auto* list = window.findChild<QListWidget*>("pageList");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->iconSize(), QSize(60, 70));
    // The picture the item holds, not one scaled up on request.
    EXPECT_EQ(list->item(0)->icon().availableSizes(), QList<QSize>{QSize(120, 140)});
}

} // namespace

// A screen of two device pixels per logical pixel, which Qt reads when the application starts.
std::unique_ptr<QCoreApplication> CreateTestApplication(int& argc, char** argv)
{
    qputenv("QT_SCALE_FACTOR", "2");
    QStandardPaths::setTestModeEnabled(true);
    return std::make_unique<QApplication>(argc, argv);
}
