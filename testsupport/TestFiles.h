// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading and writing whole files in tests, and what a folder holds.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// Writes a file whole (replacing one that is there); false when it could not.
bool WriteFile(const QString& path, const QByteArray& bytes);
// The whole file; empty when it cannot be read.
QByteArray ReadFile(const QString& path);

// The names of the files directly in folder, hidden ones included, sorted.
QStringList FileNames(const QString& folder);

// Every entry of folder (hidden ones included, "." and ".." not): name -> content, with folders
// given as the content "<folder>".
QMap<QString, QByteArray> FolderContents(const QString& folder);
