// SPDX-License-Identifier: GPL-3.0-or-later
// The processes named when the device is busy: those with a file open under its root or their
// working folder in it.
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "device/DeviceEject.h"

namespace {

QString Us()
{
    QFile comm(QStringLiteral("/proc/self/comm"));
    const QString name =
        comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll()).trimmed() : QString();
    return QStringLiteral("%1 (%2)").arg(name).arg(QCoreApplication::applicationPid());
}

TEST(ProcessesHolding, AProcessWithAFileOpenUnderTheRootIsNamedOnce)
{
    QTemporaryDir root;
    QFile held(root.filePath(QStringLiteral("IMPORT.bmp")));
    ASSERT_TRUE(held.open(QIODevice::WriteOnly));
    QFile second(root.filePath(QStringLiteral("other.bmp")));
    ASSERT_TRUE(second.open(QIODevice::WriteOnly));
    EXPECT_EQ(ProcessesHolding(root.path() + QLatin1Char('/')).count(Us()), 1);
    EXPECT_EQ(ProcessesHolding(root.path()).count(Us()), 1);
}

TEST(ProcessesHolding, AProcessWorkingInTheRootIsNamed)
{
    QTemporaryDir root;
    QProcess sleeper;
    sleeper.setWorkingDirectory(root.path());
    sleeper.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(sleeper.waitForStarted(5000));
    EXPECT_TRUE(
        ProcessesHolding(root.path()).contains(QStringLiteral("sleep (%1)").arg(sleeper.processId())));
    sleeper.kill();
    sleeper.waitForFinished(5000);
}

// A folder whose name begins like the root's is not under it.
TEST(ProcessesHolding, AFileBesideTheRootIsNotUnderIt)
{
    QTemporaryDir parent;
    const QString root = parent.filePath(QStringLiteral("device"));
    QFile beside(root + QStringLiteral("2"));
    ASSERT_TRUE(beside.open(QIODevice::WriteOnly));
    EXPECT_FALSE(ProcessesHolding(root).contains(Us()));
}

} // namespace
