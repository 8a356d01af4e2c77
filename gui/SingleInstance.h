// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SingleInstance: one Inkferry window per user. The first start takes a lock file in the user's
// runtime folder and listens on a local socket beside it; a later start finds the lock held,
// hands its files to the running window through the socket and ends, so that two windows never
// work on the same folder. A lock left by a program that died is taken over (QLockFile checks the
// process). The socket is for the user only: the runtime folder is private, and the server accepts
// the user's own connections only.
//
// The message: a QDataStream of a magic number and the QStringList of absolute paths.

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

class QLocalSocket;

class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Claim {
        First,      // this start shows the window (also when the socket could not be opened)
        HandedOver, // a running window took the files; this start ends
    };

    // folder: where the lock and the socket live (the runtime folder); "" when there is none,
    // and then every start shows a window of its own.
    explicit SingleInstance(const QString& folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The user's runtime folder ($XDG_RUNTIME_DIR, else the one Qt makes), "" when there is none.
    static QString RuntimeFolder();

    Claim ClaimOrHandOver(const QStringList& files);

    // Whether this start listens for later starts.
    bool Listening() const { return m_server.isListening(); }

signals:
    // A later start handed over these files (possibly none: it only asked to be shown).
    void FilesArrived(const QStringList& files);

private:
    bool HandOver(const QStringList& files);
    void Accept();
    void Read(QLocalSocket* socket);

    QString m_folder;
    QString m_socketPath;
    QLockFile m_lock;
    QLocalServer m_server;
};
