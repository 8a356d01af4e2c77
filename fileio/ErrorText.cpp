// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/ErrorText.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstring>

QString ErrnoText(int error)
{
    // The errors a page or a temporary meets have texts of ours, the C library's English ones, so
    // that a sentence is in one language whatever locales the machine has installed.
    switch (error) {
    case EROFS:
        return QCoreApplication::translate("Files", "Read-only file system");
    case ENOSPC:
        return QCoreApplication::translate("Files", "No space left on device");
    case EDQUOT:
        return QCoreApplication::translate("Files", "Disk quota exceeded");
    case EFBIG:
        return QCoreApplication::translate("Files", "File too large");
    case EACCES:
        return QCoreApplication::translate("Files", "Permission denied");
    case EPERM:
        return QCoreApplication::translate("Files", "Operation not permitted");
    case ENOENT:
        return QCoreApplication::translate("Files", "No such file or directory");
    case ENOTDIR:
        return QCoreApplication::translate("Files", "Not a directory");
    case EISDIR:
        return QCoreApplication::translate("Files", "Is a directory");
    case EEXIST:
        return QCoreApplication::translate("Files", "File exists");
    case ENAMETOOLONG:
        return QCoreApplication::translate("Files", "File name too long");
    case EIO:
        return QCoreApplication::translate("Files", "Input/output error");
    case ENODEV:
        return QCoreApplication::translate("Files", "No such device");
    case ENXIO:
        return QCoreApplication::translate("Files", "No such device or address");
    case EBUSY:
        return QCoreApplication::translate("Files", "Device or resource busy");
    case EMFILE:
        return QCoreApplication::translate("Files", "Too many open files");
    case ENOMEM:
        return QCoreApplication::translate("Files", "Cannot allocate memory");
    case ELOOP:
        return QCoreApplication::translate("Files", "Too many levels of symbolic links");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

void SetError(QString* error, const QString& sentence)
{
    if (error)
        *error = sentence;
}
