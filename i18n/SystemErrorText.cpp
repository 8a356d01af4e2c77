// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/SystemErrorText.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstring>

// Maps an errno value to a sentence through the "SystemError" context, falling back to the C
// library for values without a case. The lookup happens at each call, so the translators installed
// at that moment decide the language, and without a matching entry the English source text is
// returned.
QString SystemErrorText(int errorNumber)
{
    // Each text stands as a literal in its own translate() call because lupdate collects only
    // literals. The English is also the catalogue's key: a reworded text loses its Japanese until
    // the entry is changed with it, and the tests compare it with strerror's wording.
    switch (errorNumber) {
    case EROFS:
        return QCoreApplication::translate("SystemError", "Read-only file system");
    case ENOSPC:
        return QCoreApplication::translate("SystemError", "No space left on device");
    case EDQUOT:
        return QCoreApplication::translate("SystemError", "Disk quota exceeded");
    case EFBIG:
        return QCoreApplication::translate("SystemError", "File too large");
    case EACCES:
        return QCoreApplication::translate("SystemError", "Permission denied");
    case EPERM:
        return QCoreApplication::translate("SystemError", "Operation not permitted");
    case ENOENT:
        return QCoreApplication::translate("SystemError", "No such file or directory");
    case ENOTDIR:
        return QCoreApplication::translate("SystemError", "Not a directory");
    case EISDIR:
        return QCoreApplication::translate("SystemError", "Is a directory");
    case EEXIST:
        return QCoreApplication::translate("SystemError", "File exists");
    case ENAMETOOLONG:
        return QCoreApplication::translate("SystemError", "File name too long");
    case EIO:
        return QCoreApplication::translate("SystemError", "Input/output error");
    case ENODEV:
        return QCoreApplication::translate("SystemError", "No such device");
    case ENXIO:
        return QCoreApplication::translate("SystemError", "No such device or address");
    case EBUSY:
        return QCoreApplication::translate("SystemError", "Device or resource busy");
    case EMFILE:
        return QCoreApplication::translate("SystemError", "Too many open files");
    case ENOMEM:
        return QCoreApplication::translate("SystemError", "Cannot allocate memory");
    case ELOOP:
        return QCoreApplication::translate("SystemError", "Too many levels of symbolic links");
    default:
        // strerror answers in the locale's encoding, and a later call may overwrite its buffer, so
        // the text is converted to a QString at once.
        return QString::fromLocal8Bit(std::strerror(errorNumber));
    }
}
