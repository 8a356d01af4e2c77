// SPDX-License-Identifier: GPL-3.0-or-later
// One window per user: the first claim listens, a later one hands its files over.
#include "gui/SingleInstance.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "fileio/UniqueFd.h"
#include "testsupport/RunUntil.h"

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    QString SocketPath() const { return m_folder.filePath(QStringLiteral("inkferry.socket")); }

    // A raw connection to the window's socket, as any program of the user's can make.
    UniqueFd Connect() const
    {
        UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(SocketPath());
        std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
        if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            return UniqueFd();
        return fd;
    }

    QTemporaryDir m_folder;
};

// The soft limit on descriptors, lowered for a test and given back after.
class DescriptorLimit {
public:
    explicit DescriptorLimit(rlim_t soft)
    {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        rlimit lowered = m_saved;
        lowered.rlim_cur = std::min(soft, m_saved.rlim_max);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &m_saved); }

private:
    rlimit m_saved{};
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

// Before, every idle connection held a descriptor until the window ran out of them; Qt's server
// then closed itself and deleted the socket file, and every later start opened a second window.
TEST_F(SingleInstanceTest, AThousandIdleConnectionsNeitherCloseTheSocketNorBlockAHandOver)
{
    const DescriptorLimit limit(1400); // the idle ones, ours, and room for little more
    SingleInstance first(m_folder.path());
    ASSERT_EQ(first.ClaimOrHandOver({}), SingleInstance::Claim::First);
    QSignalSpy arrived(&first, &SingleInstance::FilesArrived);
    std::vector<UniqueFd> idle;
    for (int i = 0; i < 1000; ++i) {
        UniqueFd fd = Connect();
        ASSERT_TRUE(fd.IsOpen()) << i << ": " << std::strerror(errno);
        idle.push_back(std::move(fd));
        if (i % 50 == 0)
            QCoreApplication::processEvents();
    }
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(first.Listening());
    EXPECT_TRUE(QFile::exists(SocketPath()));
    EXPECT_LE(first.OpenConnections(), SingleInstance::kMaxConnections);

    // The idle ones are still open on their side when a real start comes.
    SingleInstance later(m_folder.path());
    EXPECT_EQ(later.ClaimOrHandOver({QStringLiteral("/tmp/x.png")}), SingleInstance::Claim::HandedOver);
    ASSERT_TRUE(RunUntil([&] { return !arrived.isEmpty(); }));
    EXPECT_EQ(arrived.at(0).at(0).toStringList(), QStringList{QStringLiteral("/tmp/x.png")});
    EXPECT_LE(first.OpenConnections(), SingleInstance::kMaxConnections);
}

// Before, a message was read up to 64 MB before it was cut off, and as many at once as were sent.
TEST_F(SingleInstanceTest, AnOversizedMessageIsCutOffAsItGoesOverAndNothingOfItIsKept)
{
    SingleInstance first(m_folder.path());
    ASSERT_EQ(first.ClaimOrHandOver({}), SingleInstance::Claim::First);
    QSignalSpy arrived(&first, &SingleInstance::FilesArrived);
    UniqueFd sender = Connect();
    ASSERT_TRUE(sender.IsOpen());
    const qint64 offered = 4 * SingleInstance::kMaxMessageBytes;
    std::atomic<qint64> written{0};
    std::atomic_bool ended{false};
    std::thread writer([&] {
        QByteArray message;
        QDataStream(&message, QIODevice::WriteOnly) << quint32(0x496b4631) << quint32(1) << quint32(offered);
        message.append(QByteArray(qsizetype(256) * 1024, 'a'));
        while (written < offered) {
            const ssize_t sent =
                ::send(sender.Get(), message.constData(), static_cast<size_t>(message.size()), MSG_NOSIGNAL);
            if (sent <= 0)
                break;
            written += sent;
        }
        ended = true;
    });
    const bool cutOff = RunUntil([&] { return ended.load(); });
    if (!cutOff)
        ::shutdown(sender.Get(), SHUT_RDWR);
    writer.join();
    EXPECT_TRUE(cutOff);
    // What the socket buffers hold beside the refused limit, no more.
    EXPECT_LT(written.load(), SingleInstance::kMaxMessageBytes + qint64(8) * 1024 * 1024);
    EXPECT_TRUE(arrived.isEmpty());
    EXPECT_EQ(first.OpenConnections(), 0);

    SingleInstance later(m_folder.path());
    EXPECT_EQ(later.ClaimOrHandOver({QStringLiteral("/tmp/y.png")}), SingleInstance::Claim::HandedOver);
    ASSERT_TRUE(RunUntil([&] { return !arrived.isEmpty(); }));
}

TEST_F(SingleInstanceTest, AConnectionThatSaysNothingIsClosed)
{
    SingleInstance first(m_folder.path());
    ASSERT_EQ(first.ClaimOrHandOver({}), SingleInstance::Claim::First);
    UniqueFd quiet = Connect();
    ASSERT_TRUE(quiet.IsOpen());
    ASSERT_TRUE(RunUntil([&] { return first.OpenConnections() == 1; }));
    ASSERT_TRUE(RunUntil([&] { return first.OpenConnections() == 0; }));
    char byte = 0;
    EXPECT_EQ(::recv(quiet.Get(), &byte, 1, 0), 0); // closed by the window
}

// Before, a start that could not reach the running window opened a second one on the same folder.
TEST_F(SingleInstanceTest, AStartThatHoldsTheLockButDoesNotAnswerTurnsTheNextAway)
{
    QLockFile held(m_folder.filePath(QStringLiteral("inkferry.lock")));
    ASSERT_TRUE(held.tryLock(0)); // this process, alive, and no socket
    SingleInstance later(m_folder.path());
    EXPECT_EQ(later.ClaimOrHandOver({QStringLiteral("/tmp/z.png")}), SingleInstance::Claim::Unanswered);
    EXPECT_FALSE(later.Listening());
    SingleInstance probe(m_folder.path());
    EXPECT_EQ(probe.HandOverIfRunning({}), SingleInstance::Claim::Unanswered);
}

TEST_F(SingleInstanceTest, AHandOverOnlyProbeKeepsNoLockWhenNoWindowRuns)
{
    {
        SingleInstance probe(m_folder.path());
        EXPECT_EQ(probe.HandOverIfRunning({QStringLiteral("/tmp/a.png")}), SingleInstance::Claim::First);
        EXPECT_FALSE(probe.Listening());
    }
    SingleInstance first(m_folder.path());
    EXPECT_EQ(first.ClaimOrHandOver({}), SingleInstance::Claim::First);
    EXPECT_TRUE(first.Listening());
}

TEST_F(SingleInstanceTest, TheSocketIsTheUsersAloneAndGoesWithTheWindow)
{
    {
        SingleInstance first(m_folder.path());
        ASSERT_EQ(first.ClaimOrHandOver({}), SingleInstance::Claim::First);
        EXPECT_EQ(QFile::permissions(SocketPath()) &
                      (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
                  QFile::Permissions());
    }
    EXPECT_FALSE(QFile::exists(SocketPath()));
    EXPECT_FALSE(QFile::exists(m_folder.filePath(QStringLiteral("inkferry.lock"))));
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
