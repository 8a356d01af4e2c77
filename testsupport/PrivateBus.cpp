// SPDX-License-Identifier: GPL-3.0-or-later
#include "testsupport/PrivateBus.h"

#include <QFile>
#include <QStandardPaths>

// Runs a dbus-daemon as a child process for the life of the object. The constructor writes a
// configuration into the temporary folder, starts the daemon on it and reads the address the
// daemon prints; a step that fails returns early and leaves the address empty. The folder also
// holds the bus socket, and being declared before the process it is removed after it.
PrivateBus::PrivateBus(Kind kind)
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty() || !m_folder.isValid())
        return;
    const QString config = m_folder.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    const QByteArray text =
        QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                       "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                       "<busconfig><type>%1</type><listen>unix:dir=%2</listen><auth>EXTERNAL</auth>"
                       "<policy context=\"default\"><allow user=\"*\"/><allow own=\"*\"/>"
                       "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/></policy></busconfig>\n")
            .arg(kind == Kind::System ? QStringLiteral("system") : QStringLiteral("session"), m_folder.path())
            .toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return;
    // Closing flushes the text to disk before the daemon reads it.
    file.close();
    // Without forking the daemon stays the process that the destructor stops.
    m_process.start(daemon, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                             QStringLiteral("--print-address=1")});
    if (!m_process.waitForStarted(5000) || !m_process.waitForReadyRead(5000))
        return;
    m_address = QString::fromUtf8(m_process.readLine()).trimmed();
}

PrivateBus::~PrivateBus()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    m_process.waitForFinished(5000);
}
