// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/SingleInstance.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "fileio/UniqueFd.h"
#include "gui/ApplicationBusAdaptor.h"

namespace {

constexpr quint32 kMagic = 0x496b4631; // "IkF1"
// A first start may hold the lock a moment before it listens.
constexpr int kConnectTries = 20;
constexpr int kConnectPauseMs = 100;
constexpr int kWriteTimeoutMs = 30000;
// Out of descriptors: look again a little later rather than spin on the waiting connection.
constexpr int kAcceptPauseMs = 200;
constexpr qint64 kReadChunk = qint64(64) * 1024;
const QString kApplicationInterface = QStringLiteral("org.freedesktop.Application");

// What lets the window take the focus on the desktop: the launcher's startup token, if any.
QVariantMap PlatformData()
{
    QVariantMap data;
    const QByteArray startupId = qgetenv("DESKTOP_STARTUP_ID");
    if (!startupId.isEmpty()) {
        data.insert(QStringLiteral("desktop-startup-id"), QString::fromUtf8(startupId));
    }
    const QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN");
    if (!token.isEmpty()) {
        data.insert(QStringLiteral("activation-token"), QString::fromUtf8(token));
    }
    return data;
}

bool SocketAddress(const QString& path, sockaddr_un& address)
{
    const QByteArray encoded = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (encoded.size() >= static_cast<qsizetype>(sizeof address.sun_path)) {
        return false;
    }
    std::memcpy(address.sun_path, encoded.constData(), static_cast<size_t>(encoded.size()));
    return true;
}

} // namespace

struct SingleInstance::Connection {
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection()
    {
        // Closed from inside its own notifier's signal: the notifier goes once that has returned.
        if (reading) {
            reading->setEnabled(false);
            reading.release()->deleteLater();
        }
    }

    UniqueFd fd;
    std::unique_ptr<QSocketNotifier> reading;
    QByteArray message;
    QElapsedTimer opened;
    QElapsedTimer lastActive;
};

SingleInstance::SingleInstance(const QString& folder, const QString& busName, QObject* parent)
    : QObject(parent), m_busName(busName), m_folder(folder),
      m_socketPath(folder + QStringLiteral("/inkferry.socket")),
      m_lock(folder + QStringLiteral("/inkferry.lock"))
{
    // Only a dead owner makes the lock stale, never its age: a window may stay open for days.
    m_lock.setStaleLockTime(0);
    m_acceptPause.setSingleShot(true);
    connect(&m_acceptPause, &QTimer::timeout, this, [this] {
        if (m_accepting) {
            m_accepting->setEnabled(true);
        }
    });
    connect(&m_expiry, &QTimer::timeout, this, &SingleInstance::CloseExpired);
}

SingleInstance::~SingleInstance()
{
    ReleaseBusName();
    StopListening();
}

QString SingleInstance::RuntimeFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString SingleInstance::BusName()
{
    return QStringLiteral(INKFERRY_APP_ID);
}

QString SingleInstance::ObjectPath(const QString& busName)
{
    QString path = u'/' + busName;
    path.replace(u'.', u'/').replace(u'-', u'_');
    return path;
}

SingleInstance::Claim SingleInstance::ClaimOrHandOver(const QStringList& files)
{
    if (const std::optional<Claim> claim = ClaimOnBus(files)) {
        return *claim;
    }
    // Without a runtime folder there is no private place to meet; every start is on its own.
    if (m_folder.isEmpty()) {
        return Claim::First;
    }
    if (m_lock.tryLock(0)) {
        if (!Listen()) {
            // Nowhere to be reached: as without a runtime folder, rather than a lock that would
            // turn every later start away.
            m_lock.unlock();
        }
        return Claim::First;
    }
    if (m_lock.error() != QLockFile::LockFailedError) {
        return Claim::First; // the lock cannot be made at all (a read-only folder)
    }
    return HandOver(files) ? Claim::HandedOver : Claim::Unanswered;
}

SingleInstance::Claim SingleInstance::HandOverIfRunning(const QStringList& files)
{
    if (!m_busName.isEmpty()) {
        // A connection of its own, closed here: the shared one would outlive the core application
        // this runs under, and the window's application could then not be reached through it.
        const QString connectionName = QStringLiteral("inkferry-hand-over");
        std::optional<Claim> claim;
        {
            QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
            if (bus.isConnected() && bus.interface() != nullptr) {
                if (!bus.interface()->isServiceRegistered(m_busName).value()) {
                    claim = Claim::First;
                } else {
                    claim = HandOverOnBus(bus, files) ? Claim::HandedOver : Claim::Unanswered;
                }
            }
        }
        QDBusConnection::disconnectFromBus(connectionName);
        if (claim) {
            return *claim;
        }
    }
    if (m_folder.isEmpty()) {
        return Claim::First;
    }
    if (m_lock.tryLock(0)) {
        m_lock.unlock();
        return Claim::First;
    }
    if (m_lock.error() != QLockFile::LockFailedError) {
        return Claim::First;
    }
    return HandOver(files) ? Claim::HandedOver : Claim::Unanswered;
}

std::optional<SingleInstance::Claim> SingleInstance::ClaimOnBus(const QStringList& files)
{
    if (m_busName.isEmpty()) {
        return std::nullopt;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || bus.interface() == nullptr) {
        return std::nullopt;
    }
    // The object answers before the name is ours: a call that activated this start may come in
    // as soon as the name is owned.
    m_busObject = std::make_unique<QObject>();
    auto* adaptor = new ApplicationBusAdaptor(m_busObject.get());
    connect(adaptor, &ApplicationBusAdaptor::FilesArrived, this, &SingleInstance::FilesArrived);
    if (!bus.registerObject(ObjectPath(m_busName), m_busObject.get(), QDBusConnection::ExportAdaptors)) {
        m_busObject.reset();
        return std::nullopt;
    }
    // Twice: the owner may end between our request and our call.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
            bus.interface()->registerService(m_busName, QDBusConnectionInterface::DontQueueService,
                                             QDBusConnectionInterface::DontAllowReplacement);
        if (!reply.isValid()) {
            break; // the bus refuses the name altogether: the socket serves instead
        }
        if (reply.value() == QDBusConnectionInterface::ServiceRegistered) {
            m_ownsBusName = true;
            return Claim::First;
        }
        if (HandOverOnBus(bus, files)) {
            bus.unregisterObject(ObjectPath(m_busName));
            m_busObject.reset();
            return Claim::HandedOver;
        }
        if (bus.interface()->isServiceRegistered(m_busName).value()) {
            bus.unregisterObject(ObjectPath(m_busName));
            m_busObject.reset();
            return Claim::Unanswered;
        }
    }
    bus.unregisterObject(ObjectPath(m_busName));
    m_busObject.reset();
    return std::nullopt;
}

bool SingleInstance::HandOverOnBus(QDBusConnection& bus, const QStringList& files)
{
    QDBusMessage call;
    if (files.isEmpty()) {
        call = QDBusMessage::createMethodCall(m_busName, ObjectPath(m_busName), kApplicationInterface,
                                              QStringLiteral("Activate"));
        call << PlatformData();
    } else {
        QStringList uris;
        uris.reserve(files.size());
        for (const QString& file : files) {
            uris << QString::fromUtf8(QUrl::fromLocalFile(file).toEncoded());
        }
        call = QDBusMessage::createMethodCall(m_busName, ObjectPath(m_busName), kApplicationInterface,
                                              QStringLiteral("Open"));
        call << uris << PlatformData();
    }
    // Only a window that runs takes the files: this start is not to start another one.
    call.setAutoStartService(false);
    const QDBusMessage reply = bus.call(call, QDBus::Block, kWriteTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

void SingleInstance::ReleaseBusName()
{
    if (!m_busObject) {
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (m_ownsBusName) {
        bus.interface()->unregisterService(m_busName);
        m_ownsBusName = false;
    }
    bus.unregisterObject(ObjectPath(m_busName));
    m_busObject.reset();
}

bool SingleInstance::Listen()
{
    sockaddr_un address;
    if (!SocketAddress(m_socketPath, address)) {
        return false;
    }
    UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!listener.IsOpen()) {
        return false;
    }
    // We hold the lock: a socket file there was left by a start that died.
    ::unlink(address.sun_path);
    // The socket file is made the user's alone from the start.
    const mode_t previous = ::umask(0077);
    const int bound = ::bind(listener.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::umask(previous);
    struct stat made {};
    if (bound != 0 || ::listen(listener.Get(), SOMAXCONN) != 0 || ::stat(address.sun_path, &made) != 0) {
        return false;
    }
    m_socketDevice = made.st_dev;
    m_socketInode = made.st_ino;
    m_listener = listener.Release();
    m_accepting = std::make_unique<QSocketNotifier>(m_listener, QSocketNotifier::Read);
    connect(m_accepting.get(), &QSocketNotifier::activated, this, &SingleInstance::Accept);
    m_expiry.start(1000);
    return true;
}

void SingleInstance::StopListening()
{
    m_connections.clear();
    m_accepting.reset();
    m_expiry.stop();
    if (m_listener < 0) {
        return;
    }
    ::close(m_listener);
    m_listener = -1;
    // Only our own socket file: never one that another start made after ours went.
    sockaddr_un address;
    struct stat now {};
    if (SocketAddress(m_socketPath, address) && ::stat(address.sun_path, &now) == 0 &&
        now.st_dev == m_socketDevice && now.st_ino == m_socketInode) {
        ::unlink(address.sun_path);
    }
}

bool SingleInstance::HandOver(const QStringList& files)
{
    QByteArray message;
    {
        QDataStream stream(&message, QIODevice::WriteOnly);
        stream << kMagic << files;
    }
    QLocalSocket socket;
    for (int attempt = 0; attempt < kConnectTries; ++attempt) {
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(kConnectPauseMs)) {
            break;
        }
        socket.abort();
        QThread::msleep(kConnectPauseMs);
    }
    if (socket.state() != QLocalSocket::ConnectedState) {
        return false;
    }
    if (socket.write(message) != message.size()) {
        return false;
    }
    const QDeadlineTimer deadline(kWriteTimeoutMs);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) {
            return false;
        }
    }
    socket.disconnectFromServer();
    return true;
}

void SingleInstance::Accept()
{
    for (;;) {
        UniqueFd fd(::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!fd.IsOpen()) {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // The waiting connection stays queued; the listener stays open.
                m_accepting->setEnabled(false);
                m_acceptPause.start(kAcceptPauseMs);
            }
            return; // EAGAIN: none left; anything else concerned that one connection only
        }
        ucred peer{};
        socklen_t length = sizeof peer;
        if (::getsockopt(fd.Get(), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != ::geteuid()) {
            continue; // someone else's: closed unread
        }
        if (static_cast<int>(m_connections.size()) >= kMaxConnections) {
            // Make room by the one that has kept quiet the longest.
            auto quietest = std::min_element(m_connections.begin(), m_connections.end(),
                                             [](const auto& a, const auto& b) {
                                                 return a->lastActive.elapsed() > b->lastActive.elapsed();
                                             });
            Close(quietest->get());
        }
        auto connection = std::make_unique<Connection>();
        connection->fd = std::move(fd);
        connection->opened.start();
        connection->lastActive.start();
        connection->reading = std::make_unique<QSocketNotifier>(connection->fd.Get(), QSocketNotifier::Read);
        Connection* raw = connection.get();
        connect(connection->reading.get(), &QSocketNotifier::activated, this, [this, raw] { ReadFrom(raw); });
        m_connections.push_back(std::move(connection));
        // What a quick sender has already written is read at once.
        ReadFrom(raw);
    }
}

void SingleInstance::ReadFrom(Connection* connection)
{
    char buffer[16 * 1024];
    for (qint64 taken = 0; taken < kReadChunk;) {
        const ssize_t got = ::read(connection->fd.Get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                Close(connection);
            }
            return;
        }
        if (got == 0) {
            // The sender closed: the message is whole.
            const QByteArray message = std::move(connection->message);
            Close(connection);
            QDataStream stream(message);
            quint32 magic = 0;
            QStringList files;
            stream >> magic >> files;
            if (stream.status() == QDataStream::Ok && magic == kMagic) {
                emit FilesArrived(files, {});
            }
            return;
        }
        connection->lastActive.start();
        taken += got;
        if (connection->message.size() + got > kMaxMessageBytes) {
            Close(connection); // refused: nothing more of it is read or kept
            return;
        }
        connection->message.append(buffer, got);
    }
}

void SingleInstance::Close(Connection* connection)
{
    const auto found = std::find_if(m_connections.begin(), m_connections.end(),
                                    [connection](const auto& held) { return held.get() == connection; });
    if (found != m_connections.end()) {
        m_connections.erase(found);
    }
}

void SingleInstance::CloseExpired()
{
    std::erase_if(m_connections, [](const std::unique_ptr<Connection>& connection) {
        return connection->lastActive.elapsed() > kIdleMs || connection->opened.elapsed() > kLifetimeMs;
    });
}
