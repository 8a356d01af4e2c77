// SPDX-License-Identifier: GPL-3.0-or-later
// The window on small and scaled screens, in a real window on a private Xvfb: 1280 x 1024 at
// 200 % (640 x 512 logical pixels) by default, or the screen and scale the environment names
// (INKFERRY_REAL_SCREEN, INKFERRY_TEST_SCALE), such as 1366 x 768 at 125 %. It opens within the
// screen with its bottom row in sight, a real click reaches 閉じる, and it can be made smaller
// down to its minimum, the list taking what room there is; the settings dialog grows for its
// preview within the screen.
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "RealDisplay.h"
#include "gui/CSettingDlg.h"
#include "gui/CVellumoDlg.h"
#include "testsupport/RunUntil.h"
#include "testsupport/TestMain.h"

namespace {

QRect GlobalRect(const QWidget* widget)
{
    return {widget->mapToGlobal(QPoint(0, 0)), widget->size()};
}

class SmallScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!RealDisplay::Available())
            GTEST_SKIP() << RealDisplay::WhyNot().toStdString();
        work = root.filePath(QStringLiteral("Vellumo"));
        ASSERT_TRUE(QDir().mkpath(work));
        folder = std::make_unique<WorkFolder>(work);
        window = std::make_unique<CVellumoDlg>(*folder, root.filePath(QStringLiteral("config")));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // A window manager frames and places the window a moment after it maps.
        QTest::qWait(300);
    }

    QTemporaryDir root;
    QString work;
    std::unique_ptr<WorkFolder> folder;
    std::unique_ptr<CVellumoDlg> window;
};

TEST_F(SmallScreen, TheWindowOpensWithinTheScreenAndARealClickReachesItsBottomRow)
{
    const QRect screen = window->screen()->availableGeometry();
    SCOPED_TRACE(QStringLiteral("screen %1 x %2 at %3")
                     .arg(screen.width())
                     .arg(screen.height())
                     .arg(window->devicePixelRatioF())
                     .toStdString());
    EXPECT_TRUE(screen.contains(window->frameGeometry()))
        << window->frameGeometry().width() << " x " << window->frameGeometry().height();
    for (const char* name : {"sendButton", "closeButton", "deleteAllButton", "deleteSelectedButton",
                             "pasteButton", "settingsButton", "openImportButton"}) {
        const auto* button = window->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(screen.contains(GlobalRect(button))) << name;
    }
    // xdotool counts device pixels.
    const auto* close = window->findChild<QPushButton*>(QStringLiteral("closeButton"));
    const QPointF centre = QPointF(close->mapToGlobal(close->rect().center())) * window->devicePixelRatioF();
    ASSERT_TRUE(RealDisplay::ClickAt(qRound(centre.x()), qRound(centre.y())));
    RunUntil([&] { return !window->isVisible(); }, 3000);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(SmallScreen, TheWindowShrinksToItsMinimumWithTheListTakingTheRoom)
{
    auto* list = window->findChild<QListWidget*>(QStringLiteral("pageList"));
    const QSize before = list->size();
    window->resize(window->minimumSize());
    RunUntil([&] { return window->size() == window->minimumSize(); }, 3000);
    ASSERT_EQ(window->size(), window->minimumSize());
    EXPECT_LT(list->height(), before.height());
    const QRect inside = window->rect();
    const QList<QWidget*> controls = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const QWidget* control : controls) {
        if (!control->isVisible())
            continue;
        EXPECT_TRUE(inside.contains(control->geometry())) << control->objectName().toStdString();
        for (const QWidget* other : controls) {
            if (other != control && other->isVisible()) {
                EXPECT_FALSE(control->geometry().intersects(other->geometry()))
                    << control->objectName().toStdString() << " and " << other->objectName().toStdString();
            }
        }
    }
}

// The settings dialog grows for its preview's page, but within the screen: OK and Cancel and the
// preview stay in sight.
TEST_F(SmallScreen, TheSettingsPreviewTabGrowsWithinTheScreen)
{
    const QRect screen = window->screen()->availableGeometry();
    CSettingDlg dialog(window.get());
    dialog.CopyFrom(DefaultPageSettings());
    dialog.UpdateData(false);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::qWait(300);
    const QSize first = dialog.size();
    dialog.findChild<QTabBar*>(QStringLiteral("settingsTabs"))->setCurrentIndex(1);
    QTest::qWait(300);
    EXPECT_GT(dialog.width(), first.width());
    EXPECT_TRUE(screen.contains(dialog.frameGeometry()))
        << dialog.frameGeometry().x() << ", " << dialog.frameGeometry().y() << ", "
        << dialog.frameGeometry().width() << " x " << dialog.frameGeometry().height();
    for (const char* name : {"okButton", "cancelButton", "previewArea", "previewChooseButton"}) {
        const auto* control = dialog.findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(control, nullptr) << name;
        EXPECT_TRUE(screen.contains(GlobalRect(control))) << name;
    }
}

} // namespace

// The display is started, and the scale set, before the application exists.
std::unique_ptr<QCoreApplication> CreateTestApplication(int& argc, char** argv)
{
    static const RealDisplay display(
        qEnvironmentVariable("INKFERRY_REAL_SCREEN", QStringLiteral("1280x1024x24")));
    qputenv("QT_SCALE_FACTOR", qEnvironmentVariableIsEmpty("INKFERRY_TEST_SCALE")
                                   ? QByteArray("2")
                                   : qgetenv("INKFERRY_TEST_SCALE"));
    return std::make_unique<QApplication>(argc, argv);
}
