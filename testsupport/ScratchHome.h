// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A home of its own for a test binary that makes its application object itself (APPLICATION
// own): HOME, XDG_CONFIG_HOME and a private XDG_RUNTIME_DIR point into one temporary folder,
// which holds an empty Documents folder, for the whole run. The user's folders, and a window the
// user has open, stay out of reach.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class ScratchHome {
public:
    ScratchHome()
    {
        qputenv("HOME", m_folder.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", m_folder.filePath(QStringLiteral("config")).toUtf8());
        const QString runtime = m_folder.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
        QDir().mkpath(m_folder.filePath(QStringLiteral("Documents")));
    }
    QTemporaryDir& Folder() { return m_folder; }

private:
    QTemporaryDir m_folder;
};

// Made and put in place at the first call, which comes before the application object is made.
inline QTemporaryDir& UseScratchHome()
{
    static ScratchHome home;
    return home.Folder();
}
