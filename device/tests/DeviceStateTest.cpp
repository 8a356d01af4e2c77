// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/DeviceState.h"
#include "device/MountTableWatch.h"
#include "testsupport/TestVolume.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks the state read from a list of roots, and that mounting and unmounting a volume are
// noticed. The fixture makes three empty roots under a temporary folder; a test turns some of them
// into devices by index and then passes the whole list. The mount test stands apart from the
// fixture, as it needs a real volume.
class DeviceStateTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_drives.isValid());
        for (const char* name : {"a", "b", "c"}) {
            m_roots << m_drives.filePath(QLatin1String(name)) + QLatin1Char('/');
            ASSERT_TRUE(QDir().mkpath(m_roots.last()));
        }
    }

    QTemporaryDir m_drives;
    QStringList m_roots;
};

TEST_F(DeviceStateTest, NoDeviceAmongTheRootsIsNotConnected)
{
    const DeviceState state = ReadDeviceState(m_roots);
    EXPECT_FALSE(state.connected);
    EXPECT_TRUE(state.root.isEmpty());
    EXPECT_EQ(state.devices, 0);
    EXPECT_FALSE(ReadDeviceState({}).connected);
}

TEST_F(DeviceStateTest, TheDeviceItsSpaceAndThePagesInImport)
{
    ASSERT_TRUE(MakeDeviceFolders(m_roots[1]));
    for (const char* name : {"00001.bmp", "00002.BMP", "notes.txt"})
        ASSERT_TRUE(WriteFile(m_roots[1] + QStringLiteral("IMPORT/") + QLatin1String(name), "x"));
    const DeviceState state = ReadDeviceState(m_roots);
    EXPECT_TRUE(state.connected);
    EXPECT_EQ(state.root, m_roots[1]);
    EXPECT_EQ(state.devices, 1);
    // Two of the three files count: "00002.BMP" matches despite its case, "notes.txt" does not.
    EXPECT_EQ(state.importPages, 2);
    // Only bounds are checked, since the numbers belong to whatever volume holds the temporary
    // folder.
    EXPECT_GT(state.capacity, 0);
    EXPECT_GE(state.available, 0);
    EXPECT_LE(state.available, state.capacity);
}

TEST_F(DeviceStateTest, OfTwoDevicesTheChosenOneOrElseTheFirst)
{
    ASSERT_TRUE(MakeDeviceFolders(m_roots[0]));
    ASSERT_TRUE(MakeDeviceFolders(m_roots[2]));
    EXPECT_EQ(ReadDeviceState(m_roots).root, m_roots[0]);
    EXPECT_EQ(ReadDeviceState(m_roots, m_roots[2]).root, m_roots[2]);
    EXPECT_EQ(ReadDeviceState(m_roots, m_roots[1]).root, m_roots[0]); // not a device: the first
    EXPECT_EQ(ReadDeviceState(m_roots).devices, 2);
}

// The mount table tells of a mount and of an unmount, without anyone looking at a disk.
TEST(MountTableWatch, TellsOfAMountAndAnUnmount)
{
    // Opened before the volume is made, so that the mount is a change that happens while it
    // watches.
    MountTableWatch watch;
    ASSERT_TRUE(watch.IsOpen());
    // Held by pointer so that reset() can end the volume in mid-test, which is the unmount the
    // second wait expects.
    auto volume = std::make_unique<TmpfsVolume>(qint64(1) << 20);
    if (!volume->IsMounted())
        GTEST_SKIP() << "cannot mount a tmpfs here: " << volume->Error().toStdString();
    EXPECT_TRUE(watch.WaitForChange(1000));
    volume.reset();
    EXPECT_TRUE(watch.WaitForChange(1000));
}

} // namespace
