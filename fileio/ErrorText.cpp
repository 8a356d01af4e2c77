// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/ErrorText.h"

#include <QCoreApplication>

// Looks up each sentence's template in the "Files" translation context at the time of the call,
// then fills in the path and, where given, the reason; SetError passes a finished sentence to the
// caller.
QString CannotWriteMessage(const QString& path, const QString& reason)
{
    // One arg call fills both places, so a path such as "a%2.txt" keeps its "%2"; chained calls
    // would put the reason there.
    return QCoreApplication::translate("Files", "Cannot write %1: %2.").arg(path, reason);
}

QString CannotOpenMessage(const QString& path, const QString& reason)
{
    return QCoreApplication::translate("Files", "%1 cannot be opened: %2.").arg(path, reason);
}

QString CannotOpenMessage(const QString& path)
{
    return QCoreApplication::translate("Files", "Cannot open %1.").arg(path);
}

QString TooLargeForMemoryMessage(const QString& path)
{
    return QCoreApplication::translate("Files", "%1 is too large for the memory available.").arg(path);
}

QString CannotReadMessage(const QString& path, const QString& reason)
{
    return QCoreApplication::translate("Files", "%1 cannot be read: %2.").arg(path, reason);
}

QString NotRegularFileMessage(const QString& path)
{
    return QCoreApplication::translate(
               "Files", "%1 is not a regular file (a pipe, socket or device), so it was not read.")
        .arg(path);
}

void SetError(QString* error, const QString& sentence)
{
    // A sentence already in *error is replaced, not added to.
    if (error)
        *error = sentence;
}
