// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/DeviceStatusLine.h"
#include "device/DeviceLocator.h"
#include "testsupport/TestVolume.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The line follows a device volume that is mounted and unmounted while it shows, within about a
// second each time, and without being asked.
TEST(DeviceStatusLine, FollowsAMountAndAnUnmountOfTheDevice)
{
    // Declared before the line, which refers to it, and so destroyed after it.
    QLabel label;
    label.resize(400, 40);
    QString deviceRoot; // the test's volume once mounted: other volumes of the machine are not looked at
    DeviceStatusLine line(label, [&] {
        // Until the volume is mounted the pattern is "^-$", which no absolute path matches. The
        // root is escaped because it may hold characters with a meaning in a pattern, and the
        // anchors keep longer paths out.
        return MountedVolumeRoots().filter(QRegularExpression(
            QStringLiteral("^%1$").arg(QRegularExpression::escape(deviceRoot.isEmpty() ? "-" : deviceRoot))));
    });
    EXPECT_FALSE(line.State().connected);
    EXPECT_EQ(label.text(), QStringLiteral("WG-N10: 接続されていません"));

    QSignalSpy changes(&line, &DeviceStatusLine::Changed);
    // Started before the mount, so the measured time includes mounting and writing the folders.
    QElapsedTimer clock;
    clock.start();
    // Held by pointer so that reset can unmount it in the middle of the test. Its size, 1048576
    // bytes, is checked as the capacity below.
    auto volume = std::make_unique<TmpfsVolume>(qint64(1) << 20);
    if (!volume->IsMounted())
        GTEST_SKIP() << "cannot mount a tmpfs here: " << volume->Error().toStdString();
    deviceRoot = volume->Root();
    ASSERT_TRUE(MakeDeviceFolders(deviceRoot));
    ASSERT_TRUE(WriteFile(deviceRoot + QStringLiteral("IMPORT/00001.bmp"), "page"));
    // qWaitFor runs the event loop, which lets the line refresh itself; the test never asks it to.
    ASSERT_TRUE(QTest::qWaitFor([&] { return line.State().connected; }, 2000));
    const qint64 shownAfter = clock.elapsed();
    EXPECT_EQ(line.State().root, deviceRoot);
    EXPECT_EQ(line.State().importPages, 1);
    EXPECT_EQ(line.State().capacity, qint64(1) << 20);
    EXPECT_TRUE(label.text().contains(QStringLiteral("IMPORT 1 ページ"))) << label.text().toStdString();
    EXPECT_TRUE(label.toolTip().contains(deviceRoot)) << label.toolTip().toStdString();
    // At least one, since the mount may be noticed in more than one step.
    EXPECT_GE(changes.count(), 1);

    clock.restart();
    // deviceRoot keeps its value, so the line must notice that the volume has left the mounted
    // list.
    volume.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !line.State().connected; }, 2000));
    EXPECT_EQ(label.text(), QStringLiteral("WG-N10: 接続されていません"));
    std::printf("[ measured ] shown %lld ms after the mount, %lld ms after the unmount\n",
                static_cast<long long>(shownAfter), static_cast<long long>(clock.elapsed()));
}

TEST(DeviceStatusLine, TheLinesNameTheSpaceThePagesAndTheMountPoint)
{
    DeviceState state;
    state.connected = true;
    // Long on purpose: the third line must give the mount point whole, not shortened.
    state.root = QStringLiteral("/media/someone-with-a-long-name/WG-N10 volume of a long label/");
    state.available = 1000;
    state.capacity = 2000;
    state.importPages = 3;
    state.devices = 2;
    const QStringList lines = DeviceStatusLine::Lines(state);
    ASSERT_EQ(lines.size(), 3);
    // With more than one device the first line also gives their number.
    EXPECT_TRUE(lines[0].contains(QStringLiteral("2 台")));
    EXPECT_EQ(lines[1], QStringLiteral("IMPORT 3 ページ"));
    EXPECT_EQ(lines[2], state.root);
}

} // namespace
