// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/SingleInstance.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace {

constexpr quint32 kMagic = 0x496b4631; // "IkF1"
// Far above any real list of paths; a peer that sends more is cut off.
constexpr qint64 kMaxMessageBytes = qint64(64) * 1024 * 1024;
// A first start may hold the lock a moment before it listens.
constexpr int kConnectTries = 20;
constexpr int kConnectPauseMs = 100;
constexpr int kWriteTimeoutMs = 30000;

} // namespace

SingleInstance::SingleInstance(const QString& folder, QObject* parent)
    : QObject(parent), m_folder(folder), m_socketPath(folder + QStringLiteral("/inkferry.socket")),
      m_lock(folder + QStringLiteral("/inkferry.lock"))
{
    // Only a dead owner makes the lock stale, never its age: a window may stay open for days.
    m_lock.setStaleLockTime(0);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::Accept);
}

SingleInstance::~SingleInstance()
{
    if (m_server.isListening()) {
        m_server.close();
    }
}

QString SingleInstance::RuntimeFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

SingleInstance::Claim SingleInstance::ClaimOrHandOver(const QStringList& files)
{
    // Without a runtime folder there is no private place to meet; every start is on its own.
    if (m_folder.isEmpty()) {
        return Claim::First;
    }
    if (m_lock.tryLock(0)) {
        // A socket file left by a start that died would make listen() fail.
        QLocalServer::removeServer(m_socketPath);
        m_server.listen(m_socketPath);
        return Claim::First;
    }
    if (m_lock.error() == QLockFile::LockFailedError && HandOver(files)) {
        return Claim::HandedOver;
    }
    // No runtime folder, or a running start that does not answer: a window of our own is better
    // than none.
    return Claim::First;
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
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        // The whole message is read when the sender closes; a sender that never does holds one
        // idle socket and nothing else.
        connect(socket, &QLocalSocket::readyRead, this, [socket] {
            if (socket->bytesAvailable() > kMaxMessageBytes) {
                socket->abort();
            }
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { Read(socket); });
        if (socket->state() != QLocalSocket::ConnectedState) {
            Read(socket);
        }
    }
}

void SingleInstance::Read(QLocalSocket* socket)
{
    socket->disconnect(this); // read once, whichever way the end was seen
    const QByteArray message = socket->readAll();
    socket->deleteLater();
    QDataStream stream(message);
    quint32 magic = 0;
    QStringList files;
    stream >> magic >> files;
    if (stream.status() != QDataStream::Ok || magic != kMagic) {
        return;
    }
    emit FilesArrived(files);
}
