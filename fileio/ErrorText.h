// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pieces of every failure sentence the file code builds: the system's reason
// (i18n/SystemErrorText.h, the one table of errno texts), the sentences for a file that cannot be
// written, opened or read, which the levels above use for the same failures of their own files,
// and storing the sentence.

#include <QString>

// "Cannot write PATH: REASON."
QString CannotWriteMessage(const QString& path, const QString& reason);
// "PATH cannot be opened: REASON."
QString CannotOpenMessage(const QString& path, const QString& reason);
// "PATH cannot be read: REASON."
QString CannotReadMessage(const QString& path, const QString& reason);
// "Cannot open PATH." where the system's reason says nothing the user can act on.
QString CannotOpenMessage(const QString& path);
// "PATH is too large for the memory available."
QString TooLargeForMemoryMessage(const QString& path);
// A pipe, socket or device where a file to read was expected.
QString NotRegularFileMessage(const QString& path);

// Stores sentence in *error when the caller asked for one (error may be null).
void SetError(QString* error, const QString& sentence);
