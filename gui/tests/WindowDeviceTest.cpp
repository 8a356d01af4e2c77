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
        window->SetAsker([this](const CVellumoDlg::Question& question) {
            questions << question;
            captionWhenAsked = window->windowTitle();
            return answer;
        });
        window->show();
        window->DeviceStatus()->Refresh();
    }
    // A page in the work folder and the device connected: ready for a send that delivers it.
    void PageAndDevice()
    {
        ASSERT_TRUE(MakeDeviceFolders(roots[0]));
        ASSERT_TRUE(WritePage(folders.work + QStringLiteral("/00001.bmp"), PlainPicture(Qt::gray)));
        window->RefreshPageList();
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
    QList<CVellumoDlg::Question> questions;
    QString captionWhenAsked;
    bool answer = false;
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
    PageAndDevice();
    window->OnSend();
    EXPECT_EQ(window->DeviceStatus()->State().importPages, 1);
    EXPECT_TRUE(Line()->text().contains(QStringLiteral("IMPORT 1 ページ"))) << Line()->text().toStdString();
}

// After a send that delivered every page, the window offers to eject the device; the send's own
// notice in the caption comes first, and the default answer leaves the device connected.
TEST_F(WindowDevice, AGoodSendOffersToEjectTheDeviceAfterItsNotice)
{
    PageAndDevice();
    window->OnSend();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0].title, QStringLiteral("取り外す"));
    EXPECT_EQ(questions[0].text,
              QStringLiteral("WG-N10（%1）に送り終えました。取り外しますか？").arg(roots[0]));
    EXPECT_EQ(questions[0].yes, QStringLiteral("取り外す"));
    EXPECT_EQ(questions[0].no, QStringLiteral("つないだままにする"));
    EXPECT_EQ(captionWhenAsked, QStringLiteral("1 ページをWG-N10に送りました"));
    EXPECT_TRUE(ejected.isEmpty());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("1 ページをWG-N10に送りました"));
    EXPECT_TRUE(warnings.isEmpty());
}

TEST_F(WindowDevice, AcceptingTheOfferEjectsTheDeviceThePagesWentTo)
{
    PageAndDevice();
    answer = true;
    window->OnSend();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(ejected, QStringList{roots[0]});
    EXPECT_EQ(window->windowTitle(), QStringLiteral("WG-N10（%1）を取り外せます。").arg(roots[0]));
    EXPECT_TRUE(warnings.isEmpty());
}

// No offer where a send did not deliver every page, and none for a device that has gone.
TEST_F(WindowDevice, NoOfferAfterASendThatFailedOrWasCancelledOrLostTheDevice)
{
    PageAndDevice();
    answer = true;
    window->Device()->SetFailureReporter([](const SendReport&) {});

    // A page that cannot be written: IMPORT holds a folder of its name.
    ASSERT_TRUE(QDir().mkpath(roots[0] + QStringLiteral("IMPORT/00001.bmp")));
    window->OnSend();
    EXPECT_TRUE(questions.isEmpty());
    ASSERT_TRUE(QDir().rmdir(roots[0] + QStringLiteral("IMPORT/00001.bmp")));

    // Cancelled at the replace question.
    ASSERT_TRUE(WriteFile(roots[0] + QStringLiteral("IMPORT/00001.bmp"), "older"));
    window->Device()->SetReplaceAsker([](const QString&) { return ReplaceAnswer::Cancel; });
    window->OnSend();
    EXPECT_TRUE(questions.isEmpty());

    // Delivered, but the device was pulled before the offer.
    window->Device()->SetReplaceAsker([this](const QString&) {
        roots.clear();
        return ReplaceAnswer::No;
    });
    window->OnSend();
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(ejected.isEmpty());
}

} // namespace
