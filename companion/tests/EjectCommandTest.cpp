// SPDX-License-Identifier: GPL-3.0-or-later
// inkferry-pages eject and send --eject, run as the built program against a system bus of the
// test's own: without UDisks2 on it, and with the system's udisksd where the machine allows it.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <ostream>

#include "testsupport/CompanionRunner.h"
#include "testsupport/PrivateBus.h"
#include "testsupport/TestVolume.h"
#include "testsupport/UDisksVolume.h"

// The file system's name in the test's name and its messages.
void PrintTo(VolumeFileSystem fileSystem, std::ostream* out)
{
    *out << (fileSystem == VolumeFileSystem::Fat ? "FAT" : "ext4");
}

namespace {

// Runs the program against a private system bus that has no UDisks2 on it, with a plain folder
// standing in for the device. SetUp must put the bus address into the runner's environment before
// a test calls Run, as the child process learns of the bus from there. m_home is declared first
// because the runner is built from its path, and it is destroyed last, after the bus.
class EjectCommandTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Without a private bus the runs would have to use the machine's own one, where a running
        // UDisks2 would change the results, so the test is skipped instead.
        if (m_bus.Address().isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed, so no private system bus can be made";
        m_runner.environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_bus.Address());
        // The tests append names such as "IMPORT" straight to this path, so the closing slash is
        // needed. It also appears in the message that the first test compares in full.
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
    // The folder is still in its place, so the failed eject took nothing away from the device.
    EXPECT_TRUE(QFileInfo::exists(m_root + QStringLiteral("IMPORT")));
}

// A failed eject makes the whole send exit with 1, but it does not undo the copy: the page is
// still listed on stdout and its 300 bytes are on the device. A script therefore cannot read exit
// code 1 as "nothing was sent".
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

// The folder exists but lacks what MakeDeviceFolders puts into a device root. UDisks2 is missing
// from the bus here too, yet the message is about the device, so an unsuitable root is reported
// ahead of the missing service.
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
    // Real mounts of 1 MiB are needed because eject is run without --device and has to find the
    // devices among the mounted file systems.
    TmpfsVolume first(qint64(1) << 20);
    TmpfsVolume second(qint64(1) << 20);
    if (!first.IsMounted() || !second.IsMounted())
        GTEST_SKIP() << "cannot mount a tmpfs here: " << first.Error().toStdString();
    ASSERT_TRUE(MakeDeviceFolders(first.Root()));
    ASSERT_TRUE(MakeDeviceFolders(second.Root()));
    const CompanionRun run = m_runner.Run({QStringLiteral("eject")});
    EXPECT_EQ(run.exitCode, 1);
    // The message is checked in pieces, which leaves the order of the two roots open.
    EXPECT_TRUE(run.Err().contains(QStringLiteral("WG-N10 are mounted"))) << run.Err().toStdString();
    EXPECT_TRUE(run.Err().contains(first.Root())) << run.Err().toStdString();
    EXPECT_TRUE(run.Err().contains(second.Root())) << run.Err().toStdString();
    EXPECT_TRUE(run.Err().contains(QStringLiteral("--device"))) << run.Err().toStdString();
}

// The tests that claim the eject works: the system's udisksd on a private system bus, and an image
// on a loop device that it mounted. No stand-in for UDisks2 takes its place. The device's FAT
// first; ext4 for the same path through UDisks2 where the kernel has no FAT.
class RealUDisksEject : public testing::TestWithParam<VolumeFileSystem> {
protected:
    void SetUp() override
    {
        // The volume is a member, so it was already set up when the fixture was constructed; here
        // it is asked for the outcome, and a machine that cannot provide it skips the test with
        // the reason.
        if (!m_volume.Ready())
            GTEST_SKIP() << "no real UDisks2 here: " << m_volume.WhyNot().toStdString();
        m_runner.environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_volume.BusAddress());
    }

    QTemporaryDir m_home;
    CompanionRunner m_runner{m_home.path()};
    // GetParam() may be used in a member initializer because GoogleTest sets the parameter before
    // it constructs the fixture.
    UDisksVolume m_volume{GetParam()};
};

TEST_P(RealUDisksEject, TheDeviceIsUnmountedAndCanBePulled)
{
    const QString root = m_volume.Root();
    const CompanionRun run = m_runner.Run({QStringLiteral("eject"), QStringLiteral("--device"), root});
    EXPECT_EQ(run.exitCode, 0) << run.Err().toStdString();
    // A loop device has no drive to power off: unmounted is all there is to do.
    EXPECT_EQ(run.Err(),
              QStringLiteral("inkferry-pages eject: %1 was unmounted; the device can be pulled\n").arg(root));
    // Exit code and message are the program's own account; this asks the volume itself.
    EXPECT_FALSE(m_volume.IsMounted());
}

// The test process is the holder: its open QFile keeps the file system busy, so the message must
// contain its own process number in brackets, for example "(4711)" for process 4711. The second
// eject, after the file is closed, shows that the refused attempt left the volume mounted and
// still able to be ejected.
TEST_P(RealUDisksEject, WhileAFileIsOpenOnItItIsBusyNamesTheHolderAndStaysMounted)
{
    const QString root = m_volume.Root();
    QFile held(root + QStringLiteral("IMPORT/00001.bmp"));
    ASSERT_TRUE(held.open(QIODevice::WriteOnly));
    ASSERT_EQ(held.write(PageBytes(1, 300)), 300);
    // Hands the bytes from QFile's buffer to the system while the file stays open, so a write
    // error shows here and not at close.
    ASSERT_TRUE(held.flush());
    const CompanionRun busy = m_runner.Run({QStringLiteral("eject"), QStringLiteral("--device"), root});
    EXPECT_EQ(busy.exitCode, 1);
    EXPECT_TRUE(busy.Err().startsWith(QStringLiteral("inkferry-pages eject: %1 is busy: ").arg(root)))
        << busy.Err().toStdString();
    EXPECT_TRUE(busy.Err().contains(QStringLiteral("(%1)").arg(QCoreApplication::applicationPid())))
        << busy.Err().toStdString();
    EXPECT_TRUE(m_volume.IsMounted());

    // This has to come before the second eject, which would otherwise find the volume busy again.
    held.close();
    // The content is read while the volume is still mounted; after the eject the path no longer
    // leads to the file.
    EXPECT_EQ(ReadFile(root + QStringLiteral("IMPORT/00001.bmp")), PageBytes(1, 300));
    const CompanionRun run = m_runner.Run({QStringLiteral("eject"), QStringLiteral("--device"), root});
    EXPECT_EQ(run.exitCode, 0) << run.Err().toStdString();
    EXPECT_FALSE(m_volume.IsMounted());
}

// The page name goes to stdout and the news of the eject to stderr, so a script can read the list
// of pages undisturbed. The copy is judged by that list, since the page cannot be read back
// through root once the volume is unmounted.
TEST_P(RealUDisksEject, SendEjectSendsThePagesThenUnmounts)
{
    const QString root = m_volume.Root();
    const QString work = m_home.filePath(QStringLiteral("work"));
    ASSERT_TRUE(QDir().mkpath(work));
    ASSERT_TRUE(WriteFile(work + QStringLiteral("/00001.bmp"), PageBytes(1, 300)));
    const CompanionRun run = m_runner.Run({QStringLiteral("send"), QStringLiteral("--work"), work,
                                           QStringLiteral("--device"), root, QStringLiteral("--eject")});
    EXPECT_EQ(run.exitCode, 0) << run.Err().toStdString();
    EXPECT_EQ(run.Out(), QStringLiteral("00001.bmp\n"));
    EXPECT_TRUE(run.Err().contains(QStringLiteral("was unmounted"))) << run.Err().toStdString();
    EXPECT_FALSE(m_volume.IsMounted());
}

// Every RealUDisksEject test runs once per file system, and each run decides for itself whether to
// skip, so a kernel without FAT still gets the ext4 runs.
INSTANTIATE_TEST_SUITE_P(FileSystems, RealUDisksEject,
                         testing::Values(VolumeFileSystem::Fat, VolumeFileSystem::Ext4),
                         [](const testing::TestParamInfo<VolumeFileSystem>& info) {
                             // This becomes the end of the test's name, as in ".../Fat", where
                             // GoogleTest accepts letters, digits and underscores; PrintTo's text
                             // is for the messages.
                             return std::string(info.param == VolumeFileSystem::Fat ? "Fat" : "Ext4");
                         });

} // namespace
