// SPDX-License-Identifier: GPL-3.0-or-later
#include "testsupport/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Small file helpers that write, read and list test files; a file that cannot be opened reads as
// empty, just like one without content.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList FileNames(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QMap<QString, QByteArray> FolderContents(const QString& folder)
{
    QMap<QString, QByteArray> contents;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // Subfolders are not entered: each is recorded by name with a fixed marker, so changes inside
    // one do not show in the map.
    for (const QFileInfo& entry : entries)
        contents.insert(entry.fileName(),
                        entry.isDir() ? QByteArray("<folder>") : ReadFile(entry.filePath()));
    return contents;
}
