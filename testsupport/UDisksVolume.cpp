// SPDX-License-Identifier: GPL-3.0-or-later
#include "testsupport/UDisksVolume.h"

#include "testsupport/PrivateBus.h"
#include "testsupport/TestVolume.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Brings up a real UDisks2 daemon on a private system bus and has it mount a freshly made image,
// so that tests can eject an actual volume. Parts::SetUp goes from checks of the machine through
// the lock, image, loop device and udev to udisksd and the mount, and stops at the first failure
// with its reason in whyNot. Command-line tools do the work through RunTool, and the mount table
// tells whether and where the device is mounted. Teardown rests on Unmount running first and then
// on the order of the members in Parts.
const QString kUDisksDaemon = QStringLiteral("/usr/libexec/udisks2/udisksd");
constexpr int kToolMs = 20000;
// Three minutes, which SetUp's message about the lock spells out; change both together.
constexpr int kLockWaitMs = 180000;
constexpr qint64 kImageBytes = qint64(32) << 20;

struct ToolRun {
    bool ok = false;
    QString output; // standard output and error together
};

// Runs a tool to its end, blocking the caller. A tool that does not start, runs out of time,
// crashes or exits with a code other than 0 gives ok = false, with the text to show in output. The
// output is trimmed, so LoopDevice::Attach can use it as a path directly.
ToolRun RunTool(const QString& program, const QStringList& arguments,
                const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                int timeoutMs = kToolMs)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(5000))
        return {false, process.errorString()};
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // Waits for the killed process to end, so that process is not destroyed while it still
        // runs.
        process.waitForFinished(5000);
        return {false, QStringLiteral("%1 did not end within %2 s").arg(program).arg(timeoutMs / 1000)};
    }
    const QString output = QString::fromLocal8Bit(process.readAll()).trimmed();
    return {process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0, output};
}

// A daemon of the test's, stopped with SIGTERM (then SIGKILL) when the object goes.
class Daemon {
public:
    Daemon() = default;
    ~Daemon() { Stop(); }
    Daemon(const Daemon&) = delete;
    Daemon& operator=(const Daemon&) = delete;

    bool Start(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
    {
        m_process.setProcessEnvironment(environment);
        m_process.start(program, arguments);
        // True means that the process exists, not that it serves requests yet; SetUp polls for
        // that with WaitFor.
        return m_process.waitForStarted(5000);
    }
    bool Running() const { return m_process.state() == QProcess::Running; }
    QProcess& Process() { return m_process; }
    void Stop()
    {
        // Also covers a daemon that was never started, such as udev when the machine already runs
        // one.
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

private:
    QProcess m_process;
};

// One UDisksVolume on the machine at a time: udev's database and UDisks2's state are shared.
class MachineLock {
public:
    // Tries the lock without blocking, ten times a second, so that the wait can end at the
    // deadline. If the file cannot be opened, the loop is skipped and Held() is false at once.
    MachineLock()
    {
        const QString folder =
            QFileInfo(QStringLiteral("/run/lock")).isDir() ? QStringLiteral("/run/lock") : QDir::tempPath();
        const QByteArray path = QFile::encodeName(folder + QStringLiteral("/inkferry-udisks-test.lock"));
        // Close-on-exec matters: a lock from flock lasts as long as any copy of the descriptor is
        // open, so a daemon that inherited one would keep the lock beyond this object.
        m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        const QDeadlineTimer deadline(kLockWaitMs);
        while (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if (deadline.hasExpired()) {
                ::close(m_fd);
                m_fd = -1;
                break;
            }
            QThread::msleep(100);
        }
    }
    ~MachineLock()
    {
        // Closing the descriptor gives the lock up. The file itself stays, so that later tests
        // lock the same one.
        if (m_fd >= 0)
            ::close(m_fd);
    }
    MachineLock(const MachineLock&) = delete;
    MachineLock& operator=(const MachineLock&) = delete;
    bool Held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// The image attached to a loop device; detached when the object goes.
class LoopDevice {
public:
    LoopDevice() = default;
    ~LoopDevice()
    {
        if (!m_path.isEmpty())
            RunTool(QStringLiteral("losetup"), {QStringLiteral("--detach"), m_path});
    }
    LoopDevice(const LoopDevice&) = delete;
    LoopDevice& operator=(const LoopDevice&) = delete;

    ToolRun Attach(const QString& image)
    {
        ToolRun run =
            RunTool(QStringLiteral("losetup"), {QStringLiteral("--find"), QStringLiteral("--show"), image});
        // m_path is set only for a real device path, since the destructor detaches whatever it
        // names. Any other output counts as a failure even when losetup reported success.
        if (run.ok && run.output.startsWith(QStringLiteral("/dev/")))
            m_path = run.output;
        else
            run.ok = false;
        return run;
    }
    const QString& Path() const { return m_path; }

private:
    QString m_path;
};

// Mount points in the mount table are written with octal escapes for blanks and the like.
QString Unescaped(const QByteArray& field)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // "\040" is read as octal 40, which is 32, a blank. The step of 3 and the loop's own ++i
        // together pass over all four characters. A backslash with fewer than three characters
        // after it is copied as it is.
        if (field[i] == '\\' && i + 3 < field.size()) {
            bytes += char(field.mid(i + 1, 3).toInt(nullptr, 8));
            i += 3;
        } else {
            bytes += field[i];
        }
    }
    return QFile::decodeName(bytes);
}

// Where the block device is mounted now, from this process's mount table; empty when nowhere.
QString MountPointOf(const QString& device)
{
    struct stat info {};
    if (device.isEmpty() || ::stat(QFile::encodeName(device).constData(), &info) != 0)
        return QString();
    // Compared by device number rather than by name, as the third field of a mountinfo line is
    // "major:minor", for example "7:3".
    const QByteArray number =
        QByteArray::number(major(info.st_rdev)) + ':' + QByteArray::number(minor(info.st_rdev));
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return QString();
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // The fifth field is the mount point. The size check also passes over the empty piece
        // after the last newline. If the device is mounted more than once, the first entry counts.
        if (fields.size() > 4 && fields[2] == number)
            return Unescaped(fields[4]);
    }
    return QString();
}

bool KernelHas(const QByteArray& fileSystem)
{
    QFile list(QStringLiteral("/proc/filesystems"));
    if (!list.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : list.readAll().split('\n')) {
        // The name follows a tab: "nodev", tab, "tmpfs" for one that needs no device, or an empty
        // first field, tab, "ext4".
        if (line.split('\t').value(1).trimmed() == fileSystem)
            return true;
    }
    return false;
}

QString UdevDaemonProgram()
{
    for (const char* path : {"/lib/systemd/systemd-udevd", "/usr/lib/systemd/systemd-udevd"}) {
        if (QFileInfo(QString::fromLatin1(path)).isExecutable())
            return QString::fromLatin1(path);
    }
    return QString();
}

// True when a udev daemon replies to a ping within two seconds. SetUp uses it both to find a
// daemon already running and to wait for the one it starts.
bool UdevAnswers()
{
    return RunTool(QStringLiteral("udevadm"),
                   {QStringLiteral("control"), QStringLiteral("--ping"), QStringLiteral("--timeout=2")})
        .ok;
}

// Polls check every tenth of a second until it holds or milliseconds have passed.
bool WaitFor(const std::function<bool()>& check, int milliseconds)
{
    // check runs at least once, even with a time of 0. The deadline is looked at only between
    // calls, so a slow check can run past it.
    const QDeadlineTimer deadline(milliseconds);
    while (!check()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
    return true;
}

} // namespace

// Members in the order they are set up; they are taken down in reverse.
struct UDisksVolume::Parts {
    // Empty as long as nothing has failed; Ready() relies on each failing path filling it.
    QString whyNot;
    // Optional because SetUp takes it late, after the checks that need no lock, yet it is declared
    // ahead of what it guards so that it is released last.
    std::optional<MachineLock> lock;
    QTemporaryDir scratch;
    PrivateBus bus{PrivateBus::Kind::System};
    // Declared after scratch and before the daemons: they stop first, then the device is detached,
    // and only then is the folder with the image removed.
    LoopDevice loop;
    Daemon udev; // only when no udev daemon answered before
    Daemon udisks;
    QString root;

    // Sends udisksd and udisksctl to the private bus. Both need it: a udisksctl without it would
    // talk to the machine's own system bus.
    QProcessEnvironment BusEnvironment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), bus.Address());
        return environment;
    }
    bool SetUp(VolumeFileSystem fileSystem);
    void Unmount();
};

// Each step needs the ones before it. A failure writes whyNot and returns without cleaning up,
// since the members and Unmount take down whatever exists by then.
bool UDisksVolume::Parts::SetUp(VolumeFileSystem fileSystem)
{
    const bool fat = fileSystem == VolumeFileSystem::Fat;
    const QString mkfs = fat ? QStringLiteral("mkfs.vfat") : QStringLiteral("mkfs.ext4");
    const QByteArray kernelName = fat ? QByteArrayLiteral("vfat") : QByteArrayLiteral("ext4");
    // The checks down to the lock change nothing, so a machine that lacks something is told
    // without waiting for another test.
    if (::geteuid() != 0) {
        whyNot = QStringLiteral("loop devices and mounts need root, and this test runs as uid %1")
                     .arg(::geteuid());
        return false;
    }
    const QStringList tools{QStringLiteral("dbus-daemon"), QStringLiteral("losetup"),
                            QStringLiteral("udevadm"), QStringLiteral("udisksctl"), mkfs};
    for (const QString& tool : tools) {
        if (QStandardPaths::findExecutable(tool).isEmpty() &&
            QStandardPaths::findExecutable(tool, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")})
                .isEmpty()) {
            whyNot = QStringLiteral("%1 is not installed (scripts/install-deps installs it)").arg(tool);
            return false;
        }
    }
    if (!QFileInfo(kUDisksDaemon).isExecutable()) {
        whyNot = QStringLiteral("%1 is not installed (Debian package udisks2)").arg(kUDisksDaemon);
        return false;
    }
    if (!KernelHas(kernelName)) {
        whyNot = QStringLiteral("the running kernel has no %1 file system (not in /proc/filesystems), so the "
                                "image cannot be mounted")
                     .arg(QString::fromLatin1(kernelName));
        return false;
    }
    // From here on state shared by the whole machine is touched, so the lock is held until Parts
    // is destroyed.
    lock.emplace();
    if (!lock->Held()) {
        whyNot = QStringLiteral("another test has held the real UDisks2 for three minutes");
        return false;
    }

    if (bus.Address().isEmpty()) {
        whyNot = QStringLiteral("dbus-daemon did not start a private system bus");
        return false;
    }

    const QString image = scratch.filePath(QStringLiteral("device.img"));
    QFile imageFile(image);
    if (!imageFile.open(QIODevice::WriteOnly) || !imageFile.resize(kImageBytes)) {
        whyNot = QStringLiteral("cannot make the image file");
        return false;
    }
    imageFile.close();
    // The file system is made before the image is attached, so it is already there when udev
    // examines the loop device. For ext4, -F lets mkfs work on a plain file instead of a block
    // device.
    const ToolRun made = fat ? RunTool(mkfs, {QStringLiteral("-n"), QStringLiteral("WGN10"), image})
                             : RunTool(mkfs, {QStringLiteral("-q"), QStringLiteral("-F"),
                                              QStringLiteral("-L"), QStringLiteral("WGN10"), image});
    if (!made.ok) {
        whyNot = QStringLiteral("%1 failed: %2").arg(mkfs, made.output);
        return false;
    }
    const ToolRun attached = loop.Attach(image);
    if (!attached.ok) {
        whyNot = QStringLiteral("no loop device could be attached: %1").arg(attached.output);
        return false;
    }

    // udisksd takes in only the devices udev has seen; without a udev daemon it sees none.
    if (!UdevAnswers()) {
        const QString udevd = UdevDaemonProgram();
        if (udevd.isEmpty()) {
            whyNot = QStringLiteral("no udev daemon runs and systemd-udevd is not installed (Debian package "
                                    "udev), so udisksd would see no device");
            return false;
        }
        if (!udev.Start(udevd, {}, QProcessEnvironment::systemEnvironment()) ||
            !WaitFor(UdevAnswers, 10000)) {
            whyNot = QStringLiteral("systemd-udevd did not start here");
            return false;
        }
    }
    // For example, /dev/loop3 becomes /sys/class/block/loop3.
    const QString sysPath = QStringLiteral("/sys/class/block/") + QFileInfo(loop.Path()).fileName();
    // Makes udev examine the device again and waits until it has handled the event. The result is
    // not looked at, because the query below shows whether it worked.
    RunTool(QStringLiteral("udevadm"), {QStringLiteral("trigger"), QStringLiteral("--action=change"),
                                        QStringLiteral("--settle"), sysPath});
    const ToolRun properties =
        RunTool(QStringLiteral("udevadm"), {QStringLiteral("info"), QStringLiteral("--query=property"),
                                            QStringLiteral("--name=") + loop.Path()});
    // Checked here so that a device udev has not recognised is reported with its properties, not
    // as a failed mount later.
    if (!properties.output.contains(QStringLiteral("ID_FS_USAGE=filesystem"))) {
        whyNot = QStringLiteral("udev did not take the file system of %1 in: %2")
                     .arg(loop.Path(), properties.output);
        return false;
    }

    if (!udisks.Start(kUDisksDaemon, {}, BusEnvironment())) {
        whyNot = QStringLiteral("udisksd did not start");
        return false;
    }
    const QStringList info{QStringLiteral("info"), QStringLiteral("--block-device"), loop.Path()};
    // udisksctl info fails until the daemon is on the bus and has published the device, so it is
    // repeated for up to 20 seconds.
    if (!WaitFor(
            [&] {
                return udisks.Running() && RunTool(QStringLiteral("udisksctl"), info, BusEnvironment()).ok;
            },
            20000)) {
        whyNot = QStringLiteral("udisksd did not publish %1 on the private bus").arg(loop.Path());
        return false;
    }
    // Mounted by UDisks2 itself, as a desktop mounts a stick that is plugged in.
    const ToolRun mounted = RunTool(QStringLiteral("udisksctl"),
                                    {QStringLiteral("mount"), QStringLiteral("--block-device"), loop.Path(),
                                     QStringLiteral("--no-user-interaction")},
                                    BusEnvironment());
    // The place comes from the mount table, not from the text udisksctl prints, and the mount
    // counts only when both agree that it happened.
    const QString point = MountPointOf(loop.Path());
    if (!mounted.ok || point.isEmpty()) {
        whyNot = QStringLiteral("UDisks2 did not mount %1: %2").arg(loop.Path(), mounted.output);
        return false;
    }
    // Set before the folders are made; if that fails, root is filled but whyNot keeps Ready()
    // false.
    root = point.endsWith(QLatin1Char('/')) ? point : point + QLatin1Char('/');
    if (!MakeDeviceFolders(root)) {
        whyNot = QStringLiteral("cannot make the device's folders on %1").arg(root);
        return false;
    }
    return true;
}

void UDisksVolume::Parts::Unmount()
{
    // Looks the mount up anew instead of using root, so a volume the test has ejected needs
    // nothing more. When no loop device was attached, the path is empty and so is the result.
    const QString point = MountPointOf(loop.Path());
    if (point.isEmpty())
        return;
    // A test that left a file open must not leave the mount behind: detach lazily then.
    if (!RunTool(QStringLiteral("umount"), {point}).ok)
        RunTool(QStringLiteral("umount"), {QStringLiteral("--lazy"), point});
    // rmdir removes only an empty folder, so nothing is deleted if the volume is still mounted
    // there.
    QDir().rmdir(point); // UDisks2 made it
}

// SetUp's return value is not needed here: the outcome stays in whyNot and root, where Ready()
// reads it.
UDisksVolume::UDisksVolume(VolumeFileSystem fileSystem) : m_parts(std::make_unique<Parts>())
{
    if (!m_parts->scratch.isValid())
        m_parts->whyNot = QStringLiteral("no temporary folder");
    else
        m_parts->SetUp(fileSystem);
}

UDisksVolume::~UDisksVolume()
{
    // Has to run while the loop member still holds its path, by which the mount is found, and
    // before the device is detached.
    m_parts->Unmount();
    // The rest goes with the members, in reverse: udisksd, udev, the loop device, the bus, the lock.
}

bool UDisksVolume::Ready() const
{
    return m_parts->whyNot.isEmpty() && !m_parts->root.isEmpty();
}

const QString& UDisksVolume::WhyNot() const
{
    return m_parts->whyNot;
}

QString UDisksVolume::BusAddress() const
{
    return m_parts->bus.Address();
}

QString UDisksVolume::Root() const
{
    return m_parts->root;
}

bool UDisksVolume::IsMounted() const
{
    // Read afresh on each call, so a test can watch the volume go when it is ejected.
    return !MountPointOf(m_parts->loop.Path()).isEmpty();
}
