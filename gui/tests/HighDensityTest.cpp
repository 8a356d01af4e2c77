// The window on a screen of two device pixels per logical pixel: thumbnails stay sharp.
#include <QApplication>
#include <QListWidget>
#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "gui/CVellumoDlg.h"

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

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
