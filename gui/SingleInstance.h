// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SingleInstance: one Inkferry window per session. With a session bus, the first start owns the
// application's bus name and answers org.freedesktop.Application on it (ApplicationBusAdaptor),
// as the desktop expects of a DBusActivatable program; a later start finds the name owned, calls
// Open (or Activate, with no files) on its owner and ends, so that two windows never work on the
// same folder. Without a session bus, the first start takes a lock file in the user's runtime
// folder and listens on a local socket beside it, and a later start hands over through that. While the lock
// is held no second window opens: a running start that does not answer is reported, not worked around. A lock
// left by a program that died is taken over (QLockFile checks the process). The socket is for the user only:
// the runtime folder is private, the socket file is the user's alone, and a peer of another user is refused.
//
// The listener is bounded, so that a flood of connections or bytes can neither close it nor
// grow the window: at most kMaxConnections are open at once (a new one closes the one idle the
// longest), a message over kMaxMessageBytes is refused and its connection closed as soon as it
// goes over, and a connection idle for kIdleMs, or open for kLifetimeMs, is closed. A failing
// accept (out of descriptors) pauses accepting a moment; it never closes the socket.
//
// The message: a QDataStream of a magic number and the QStringList of absolute paths, ended by
// the sender closing the connection.

#include <QDBusConnection>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;

class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Claim {
        First,      // this start shows the window (also when there is no place to meet)
        HandedOver, // a running window took the files; this start ends
        Unanswered, // a running start holds the lock but took nothing; this start ends too
    };

    // Far above the list of paths any command line can give (a few megabytes at most).
    static constexpr qint64 kMaxMessageBytes = qint64(8) * 1024 * 1024;
    static constexpr int kMaxConnections = 8;
    static constexpr int kIdleMs = 5000;
    static constexpr int kLifetimeMs = 60000;

    // folder: where the lock and the socket live (the runtime folder); "" when there is none,
    // and then every start shows a window of its own (unless the bus serves). busName: the name
    // to own on the session bus, "" to use the socket alone.
    explicit SingleInstance(const QString& folder, const QString& busName = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The user's runtime folder ($XDG_RUNTIME_DIR, else the one Qt makes), "" when there is none.
    static QString RuntimeFolder();
    // The application's bus name: the desktop entry's id.
    static QString BusName();
    // Where a bus name's org.freedesktop.Application object is: the name with dots as slashes.
    static QString ObjectPath(const QString& busName);

    // Takes the lock and listens (First), or hands files to the start that holds it.
    Claim ClaimOrHandOver(const QStringList& files);
    // Only the hand-over, for a start that has no window yet (no display is needed): First when
    // no other start holds the lock (which is not kept), else as ClaimOrHandOver.
    Claim HandOverIfRunning(const QStringList& files);

    // Whether this start listens for later starts on the socket.
    bool Listening() const { return m_listener >= 0; }
    // Whether this start owns the bus name.
    bool OwnsBusName() const { return m_ownsBusName; }
    // Connections open now (bounded by kMaxConnections).
    int OpenConnections() const { return static_cast<int>(m_connections.size()); }

signals:
    // A later start handed over these files (possibly none: it only asked to be shown).
    // platformData: the launcher's, as org.freedesktop.Application passes it (its activation
    // token); empty over the socket.
    void FilesArrived(const QStringList& files, const QVariantMap& platformData);

private:
    struct Connection;

    // The bus's part of ClaimOrHandOver; nullopt when the bus cannot serve (no bus, an error).
    std::optional<Claim> ClaimOnBus(const QStringList& files);
    bool HandOverOnBus(QDBusConnection& bus, const QStringList& files);
    void ReleaseBusName();
    bool Listen();
    void StopListening();
    bool HandOver(const QStringList& files);
    void Accept();
    void ReadFrom(Connection* connection);
    void Close(Connection* connection);
    void CloseExpired();

    QString m_busName;
    std::unique_ptr<QObject> m_busObject; // carries the adaptor while the name is ours
    bool m_ownsBusName = false;
    QString m_folder;
    QString m_socketPath;
    QLockFile m_lock;
    int m_listener = -1;
    quint64 m_socketDevice = 0; // the socket file we made, so that only it is removed
    quint64 m_socketInode = 0;
    std::unique_ptr<QSocketNotifier> m_accepting;
    QTimer m_acceptPause;
    std::vector<std::unique_ptr<Connection>> m_connections;
    QTimer m_expiry;
};
