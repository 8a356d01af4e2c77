// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A message bus of the test's own, started with the object and stopped with it, so that a test
// never touches the session's or the system's bus. Anyone on it may own any name and call
// anything; it starts no service by itself. Address() is empty when dbus-daemon is not installed
// or did not start.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class PrivateBus {
public:
    enum class Kind { Session, System };

    explicit PrivateBus(Kind kind = Kind::Session);
    ~PrivateBus(); // stops the daemon
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // For DBUS_SESSION_BUS_ADDRESS or DBUS_SYSTEM_BUS_ADDRESS.
    const QString& Address() const { return m_address; }

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    QString m_address;
};
