// SPDX-License-Identifier: GPL-3.0-or-later
// One window per user: the first claim listens, a later one hands its files over.
#include "gui/SingleInstance.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    QTemporaryDir m_folder;
};

TEST_F(SingleInstanceTest, ALaterStartHandsItsFilesToTheFirst)
{
    SingleInstance first(m_folder.path());
    ASSERT_EQ(first.ClaimOrHandOver({}), SingleInstance::Claim::First);
    ASSERT_TRUE(first.Listening());
    QSignalSpy arrived(&first, &SingleInstance::FilesArrived);

    const QStringList files{QStringLiteral("/tmp/a b.png"), QStringLiteral("/tmp/ページ\n2.txt"),
                            QStringLiteral("/tmp/c.pdf")};
    SingleInstance later(m_folder.path());
    EXPECT_EQ(later.ClaimOrHandOver(files), SingleInstance::Claim::HandedOver);
    EXPECT_FALSE(later.Listening());

    ASSERT_TRUE(arrived.wait(30000));
    EXPECT_EQ(arrived.at(0).at(0).toStringList(), files);
}

TEST_F(SingleInstanceTest, AStartWithoutFilesOnlyAsksToBeShown)
{
    SingleInstance first(m_folder.path());
    ASSERT_EQ(first.ClaimOrHandOver({}), SingleInstance::Claim::First);
    QSignalSpy arrived(&first, &SingleInstance::FilesArrived);
    SingleInstance later(m_folder.path());
    EXPECT_EQ(later.ClaimOrHandOver({}), SingleInstance::Claim::HandedOver);
    ASSERT_TRUE(arrived.wait(30000));
    EXPECT_EQ(arrived.at(0).at(0).toStringList(), QStringList());
}

TEST_F(SingleInstanceTest, ALockLeftByADeadStartIsTakenOver)
{
    // The lock file of a program that is gone: a process number that cannot be running.
    QFile lock(m_folder.filePath(QStringLiteral("inkferry.lock")));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write("2147483646\ninkferry\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();
    QFile socket(m_folder.filePath(QStringLiteral("inkferry.socket")));
    ASSERT_TRUE(socket.open(QIODevice::WriteOnly));
    socket.close();

    SingleInstance start(m_folder.path());
    EXPECT_EQ(start.ClaimOrHandOver({}), SingleInstance::Claim::First);
    EXPECT_TRUE(start.Listening());
}

TEST_F(SingleInstanceTest, AMessageThatIsNotAHandOverIsIgnored)
{
    SingleInstance first(m_folder.path());
    ASSERT_EQ(first.ClaimOrHandOver({}), SingleInstance::Claim::First);
    QSignalSpy arrived(&first, &SingleInstance::FilesArrived);
    {
        QLocalSocket stranger;
        stranger.connectToServer(m_folder.filePath(QStringLiteral("inkferry.socket")));
        ASSERT_TRUE(stranger.waitForConnected(30000));
        stranger.write("GET / HTTP/1.0\r\n\r\n");
        stranger.waitForBytesWritten(30000);
        stranger.disconnectFromServer();
    }
    // A proper hand-over after it still arrives, and is the only thing that does.
    SingleInstance later(m_folder.path());
    EXPECT_EQ(later.ClaimOrHandOver({QStringLiteral("/tmp/x.png")}), SingleInstance::Claim::HandedOver);
    ASSERT_TRUE(arrived.wait(30000));
    QCoreApplication::processEvents();
    ASSERT_EQ(arrived.size(), 1);
    EXPECT_EQ(arrived.at(0).at(0).toStringList(), QStringList{QStringLiteral("/tmp/x.png")});
}

TEST(SingleInstance, WithoutARuntimeFolderEveryStartIsOnItsOwn)
{
    SingleInstance first{QString()};
    EXPECT_EQ(first.ClaimOrHandOver({}), SingleInstance::Claim::First);
    EXPECT_FALSE(first.Listening());
    SingleInstance later{QString()};
    EXPECT_EQ(later.ClaimOrHandOver({QStringLiteral("/tmp/a.png")}), SingleInstance::Claim::First);
    EXPECT_FALSE(QFile::exists(QStringLiteral("/inkferry.lock")));
}

} // namespace
