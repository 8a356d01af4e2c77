// SPDX-License-Identifier: GPL-3.0-or-later
// The window's device line and its 取り外す button.
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "gui/CVellumoDlg.h"
#include "gui/DeviceCommands.h"
#include "gui/DeviceStatusLine.h"
#include "testsupport/TestVolume.h"
#include "testsupport/WindowTestSupport.h"

namespace {

class WindowDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<CVellumoDlg>(folder, folders.settings);
        window->SetOpener(std::make_unique<RecordingOpener>(opened));
        window->Device()->SetRootsProvider([this] { return roots; });
        window->Device()->SetWarner([this](const QString&, const QString& text) { warnings << text; });
        window->Device()->SetEjector([this](const QString& root) {
            ejected << root;
            return EjectOutcome{EjectResult::Ejected, QString(), {}};
        });
        window->show();
        window->DeviceStatus()->Refresh();
    }
    QPushButton* Eject() const { return window->findChild<QPushButton*>("ejectButton"); }
    QLabel* Line() const { return window->findChild<QLabel*>("deviceStatus"); }

    TestFolders folders;
    WorkFolder folder{folders.work};
    QStringList opened;
    QTemporaryDir drive;
    QStringList roots{drive.path() + '/'};
    QStringList warnings;
    QStringList ejected;
    std::unique_ptr<CVellumoDlg> window;
};

TEST_F(WindowDevice, TheLineShowsTheDeviceAndEjectIsThereOnlyWhileItIsConnected)
{
    ASSERT_NE(Eject(), nullptr);
    ASSERT_NE(Line(), nullptr);
    EXPECT_FALSE(Eject()->isEnabled());
    EXPECT_EQ(Line()->text(), QStringLiteral("WG-N10: 接続されていません"));

    ASSERT_TRUE(MakeDeviceFolders(roots[0]));
    window->DeviceStatus()->Refresh();
    EXPECT_TRUE(Eject()->isEnabled());
    EXPECT_TRUE(Line()->text().contains(QStringLiteral("IMPORT 0 ページ"))) << Line()->text().toStdString();
    EXPECT_TRUE(Line()->toolTip().contains(roots[0]));

    Eject()->click();
    EXPECT_EQ(ejected, QStringList{roots[0]});
    EXPECT_TRUE(warnings.isEmpty());
}

TEST_F(WindowDevice, ASendUpdatesThePagesInImport)
{
    ASSERT_TRUE(MakeDeviceFolders(roots[0]));
    ASSERT_TRUE(WritePage(folders.work + QStringLiteral("/00001.bmp"), PlainPicture(Qt::gray)));
    window->RefreshPageList();
    window->OnSend();
    EXPECT_EQ(window->DeviceStatus()->State().importPages, 1);
    EXPECT_TRUE(Line()->text().contains(QStringLiteral("IMPORT 1 ページ"))) << Line()->text().toStdString();
}

} // namespace
