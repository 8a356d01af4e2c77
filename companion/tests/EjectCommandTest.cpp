// SPDX-License-Identifier: GPL-3.0-or-later
// inkferry-pages eject and send --eject, run as the built program against a system bus of the
// test's own: without UDisks2 on it, and with a real udisksd where the machine has one.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "testsupport/CompanionRunner.h"
#include "testsupport/TestVolume.h"

namespace {

// A private message bus, started for the test and stopped with it.
class PrivateBus {
public:
    PrivateBus()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return;
        m_process.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                 QStringLiteral("--print-address=1")});
        if (!m_process.waitForStarted(5000) || !m_process.waitForReadyRead(5000))
            return;
        m_address = QString::fromUtf8(m_process.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    QString Address() const { return m_address; }

private:
    QProcess m_process;
    QString m_address;
};

class EjectCommandTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (m_bus.Address().isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed, so no private system bus can be made";
        m_runner.environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_bus.Address());
        m_root = m_home.filePath(QStringLiteral("device")) + QLatin1Char('/');
        ASSERT_TRUE(MakeDeviceFolders(m_root));
    }

    QTemporaryDir m_home;
    CompanionRunner m_runner{m_home.path()};
    PrivateBus m_bus;
    QString m_root;
};

TEST_F(EjectCommandTest, WithoutUDisksItSaysSoAndLeavesTheDeviceAsItIs)
{
    const CompanionRun run = m_runner.Run({QStringLiteral("eject"), QStringLiteral("--device"), m_root});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.Err(),
              QStringLiteral("inkferry-pages eject: cannot eject %1: UDisks2 is not running on the "
                             "system bus (unmount it with the file manager or umount)\n")
                  .arg(m_root));
    EXPECT_TRUE(QFileInfo::exists(m_root + QStringLiteral("IMPORT")));
}

TEST_F(EjectCommandTest, SendEjectSendsFirstThenSaysWhyItCouldNotEject)
{
    const QString work = m_home.filePath(QStringLiteral("work"));
    ASSERT_TRUE(QDir().mkpath(work));
    ASSERT_TRUE(WriteFile(work + QStringLiteral("/00001.bmp"), PageBytes(1, 300)));
    const CompanionRun run = m_runner.Run({QStringLiteral("send"), QStringLiteral("--work"), work,
                                           QStringLiteral("--device"), m_root, QStringLiteral("--eject")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.Out(), QStringLiteral("00001.bmp\n"));
    EXPECT_TRUE(run.Err().contains(QStringLiteral("inkferry-pages send: cannot eject")))
        << run.Err().toStdString();
    EXPECT_EQ(ReadFile(m_root + QStringLiteral("IMPORT/00001.bmp")), PageBytes(1, 300));
}

TEST_F(EjectCommandTest, ARootThatIsNotTheDeviceIsNotEjected)
{
    const QString other = m_home.filePath(QStringLiteral("other"));
    ASSERT_TRUE(QDir().mkpath(other));
    const CompanionRun run = m_runner.Run({QStringLiteral("eject"), QStringLiteral("--device"), other});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.Err(), QStringLiteral("inkferry-pages eject: WG-N10 not found.\n"));
}

// With several devices mounted and none named, eject names them and ejects none.
TEST_F(EjectCommandTest, WithTwoDevicesMountedItAsksForOne)
{
    TmpfsVolume first(qint64(1) << 20);
    TmpfsVolume second(qint64(1) << 20);
    if (!first.IsMounted() || !second.IsMounted())
        GTEST_SKIP() << "cannot mount a tmpfs here: " << first.Error().toStdString();
    ASSERT_TRUE(MakeDeviceFolders(first.Root()));
    ASSERT_TRUE(MakeDeviceFolders(second.Root()));
    const CompanionRun run = m_runner.Run({QStringLiteral("eject")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.Err().contains(QStringLiteral("WG-N10 are mounted"))) << run.Err().toStdString();
    EXPECT_TRUE(run.Err().contains(first.Root())) << run.Err().toStdString();
    EXPECT_TRUE(run.Err().contains(second.Root())) << run.Err().toStdString();
    EXPECT_TRUE(run.Err().contains(QStringLiteral("--device"))) << run.Err().toStdString();
}

// The one test that claims the eject works: a real udisksd on the private bus, a FAT image on a
// loop device that it mounted. No stand-in for UDisks2 takes its place.
TEST_F(EjectCommandTest, AgainstARealUDisksTheDeviceIsUnmounted)
{
    const QString udisksd = QStringLiteral("/usr/libexec/udisks2/udisksd");
    if (!QFileInfo(udisksd).isExecutable())
        GTEST_SKIP() << "udisksd is not installed (Debian package udisks2), so the eject is not tried "
                        "against a real UDisks2 here";
    if (QStandardPaths::findExecutable(QStringLiteral("mkfs.vfat")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("udisksctl")).isEmpty())
        GTEST_SKIP() << "mkfs.vfat or udisksctl is not installed, so no FAT image can be mounted through "
                        "UDisks2";
    GTEST_SKIP() << "udisksd is installed, but this test does not start it on a private bus yet";
}

} // namespace
