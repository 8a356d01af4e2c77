// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/DeviceEject.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariantMap>

namespace {

// Finds the block device mounted at a given root by asking UDisks2 over D-Bus for its block
// devices and comparing their mount points, then unmounts the file system and, where the drive
// says it can, powers the drive off. The outcome becomes Unmounted before the power-off is tried,
// so a refusal there cannot turn a finished unmount into a failure. Error replies to the listing
// and the unmount share one mapping from D-Bus error names to results, and a busy one also starts
// a walk through /proc for the processes holding the volume.
const QString kService = QStringLiteral("org.freedesktop.UDisks2");
const QString kManagerPath = QStringLiteral("/org/freedesktop/UDisks2/Manager");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kFilesystem = QStringLiteral("org.freedesktop.UDisks2.Filesystem");
const QString kBlock = QStringLiteral("org.freedesktop.UDisks2.Block");
const QString kDrive = QStringLiteral("org.freedesktop.UDisks2.Drive");
// A busy unmount, a slow flush of a large FAT: give UDisks2 its time.
constexpr int kCallTimeoutMs = 120000;

// Gives roots one spelling so that they can be compared as strings: "/media/u/WG/" and
// "/media/u/WG" both become "/media/u/WG".
QString CleanRoot(const QString& root)
{
    QString clean = QDir::cleanPath(root);
    return clean.isEmpty() ? QStringLiteral("/") : clean;
}

// An error reply, such as for a block device without the Filesystem interface, gives an invalid
// QVariant. Callers then read it as an empty list, an empty path or false, so they need no error
// handling of their own.
QVariant Property(const QDBusConnection& bus, const QString& path, const QString& interface,
                  const QString& name)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, path, kProperties, QStringLiteral("Get"));
    call << interface << name;
    const QDBusMessage reply = bus.call(call);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // Properties.Get wraps its answer in a D-Bus variant, which has to be unwrapped to reach the
    // value itself.
    return reply.arguments().first().value<QDBusVariant>().variant();
}

// Mount points come as arrays of NUL-ended byte strings (aay).
QStringList MountPoints(const QVariant& value)
{
    QStringList points;
    if (!value.canConvert<QDBusArgument>())
        return points;
    const QDBusArgument argument = value.value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        QByteArray bytes;
        argument >> bytes;
        // The NUL is a terminator and no part of the path, so it must not take part in the
        // comparison with the root.
        if (bytes.endsWith('\0'))
            bytes.chop(1);
        points << QFile::decodeName(bytes);
    }
    argument.endArray();
    return points;
}

// An error name that matches none of the cases leaves the result at its default, Failed, with
// UDisks2's message kept.
EjectOutcome FromError(const QDBusMessage& reply, const QString& root)
{
    EjectOutcome outcome;
    outcome.message = reply.errorMessage();
    const QString name = reply.errorName();
    // This test comes first, so a message containing "busy" counts as Busy whatever the error name
    // is.
    if (name == QStringLiteral("org.freedesktop.UDisks2.Error.DeviceBusy") ||
        outcome.message.contains(QStringLiteral("busy"), Qt::CaseInsensitive)) {
        outcome.result = EjectResult::Busy;
        outcome.holders = ProcessesHolding(root);
    } else if (name == QStringLiteral("org.freedesktop.UDisks2.Error.NotAuthorized") ||
               name == QStringLiteral("org.freedesktop.UDisks2.Error.NotAuthorizedCanObtain") ||
               name == QStringLiteral("org.freedesktop.UDisks2.Error.NotAuthorizedDismissed")) {
        outcome.result = EjectResult::NotPermitted;
    } else if (name == QStringLiteral("org.freedesktop.UDisks2.Error.NotMounted")) {
        outcome.result = EjectResult::NotMounted;
    } else if (name == QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown") ||
               name == QStringLiteral("org.freedesktop.DBus.Error.NoReply")) {
        outcome.result = EjectResult::NoUDisks;
    }
    return outcome;
}

} // namespace

QStringList ProcessesHolding(const QString& root)
{
    const QString base = CleanRoot(root);
    // The added slash keeps the match to whole path components: with base "/media/u/WG",
    // "/media/u/WG/IMPORT/a.bmp" is under it and "/media/u/WG2/a.bmp" is not.
    const auto under = [&base](const QString& target) {
        return target == base || target.startsWith(base + QLatin1Char('/'));
    };
    QStringList holders;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // /proc also holds folders that are not processes; only the numeric names are process ids.
        bool number = false;
        pid.toInt(&number);
        if (!number)
            continue;
        // The working folder is one link and cheap to test, so the descriptors are listed only
        // when it does not already settle the matter. A link that cannot be read gives an empty
        // target, which matches nothing.
        bool holds = under(QFileInfo(proc.filePath(pid + QStringLiteral("/cwd"))).symLinkTarget());
        const QDir fds(proc.filePath(pid + QStringLiteral("/fd")));
        // Each descriptor is a link: to a file (listed as a file), or to a pipe or a socket
        // (listed as a system entry).
        const QStringList entries =
            holds ? QStringList()
                  : fds.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString& fd : entries) {
            if (under(QFileInfo(fds.filePath(fd)).symLinkTarget())) {
                holds = true;
                break;
            }
        }
        if (!holds)
            continue;
        QFile comm(proc.filePath(pid + QStringLiteral("/comm")));
        const QString name =
            comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll()).trimmed() : QString();
        // A process whose name cannot be read is still listed, as "? (1234)" for pid 1234.
        holders << QStringLiteral("%1 (%2)").arg(name.isEmpty() ? QStringLiteral("?") : name, pid);
    }
    return holders;
}

EjectOutcome EjectDevice(const QString& root)
{
    EjectOutcome outcome;
    const QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        outcome.result = EjectResult::NoUDisks;
        outcome.message = bus.lastError().message();
        return outcome;
    }
    QDBusMessage list = QDBusMessage::createMethodCall(kService, kManagerPath,
                                                       QStringLiteral("org.freedesktop.UDisks2.Manager"),
                                                       QStringLiteral("GetBlockDevices"));
    // The options argument is part of the method's signature, so it is sent even when empty.
    list << QVariantMap();
    const QDBusMessage devices = bus.call(list, QDBus::Block, kCallTimeoutMs);
    if (devices.type() != QDBusMessage::ReplyMessage || devices.arguments().isEmpty()) {
        outcome = FromError(devices, root);
        // Nothing has been unmounted yet at this point; an unrecognised failure to list the
        // devices is treated as the service not being usable.
        if (outcome.result == EjectResult::Failed)
            outcome.result = EjectResult::NoUDisks;
        return outcome;
    }
    QList<QDBusObjectPath> paths;
    devices.arguments().first().value<QDBusArgument>() >> paths;

    const QString wanted = CleanRoot(root);
    QString block;
    for (const QDBusObjectPath& path : paths) {
        // One file system can be mounted in several places, so each of its mount points is
        // compared.
        for (const QString& point :
             MountPoints(Property(bus, path.path(), kFilesystem, QStringLiteral("MountPoints")))) {
            if (CleanRoot(point) == wanted)
                block = path.path();
        }
        if (!block.isEmpty())
            break;
    }
    if (block.isEmpty()) {
        // No block device claims the root: if the path exists the volume is taken as unmanaged,
        // otherwise as gone.
        outcome.result = QFileInfo::exists(wanted) ? EjectResult::NotManaged : EjectResult::NotMounted;
        return outcome;
    }

    QDBusMessage unmount =
        QDBusMessage::createMethodCall(kService, block, kFilesystem, QStringLiteral("Unmount"));
    unmount << QVariantMap();
    const QDBusMessage unmounted = bus.call(unmount, QDBus::Block, kCallTimeoutMs);
    if (unmounted.type() != QDBusMessage::ReplyMessage)
        return FromError(unmounted, root);

    outcome.result = EjectResult::Unmounted;
    // The drive is a separate object from the block device, and the power-off is addressed to it.
    const QString drive =
        Property(bus, block, kBlock, QStringLiteral("Drive")).value<QDBusObjectPath>().path();
    // An object path of "/" stands for no drive. A missing CanPowerOff reads as false, and in
    // these cases the outcome stays Unmounted.
    if (drive.isEmpty() || drive == QStringLiteral("/") ||
        !Property(bus, drive, kDrive, QStringLiteral("CanPowerOff")).toBool())
        return outcome;
    QDBusMessage powerOff =
        QDBusMessage::createMethodCall(kService, drive, kDrive, QStringLiteral("PowerOff"));
    powerOff << QVariantMap();
    const QDBusMessage off = bus.call(powerOff, QDBus::Block, kCallTimeoutMs);
    if (off.type() == QDBusMessage::ReplyMessage)
        outcome.result = EjectResult::Ejected;
    else
        outcome.message = off.errorMessage(); // unmounted all the same: safe to pull
    return outcome;
}
