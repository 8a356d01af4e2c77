// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/CopyFailures.h"

#include <cerrno>

#include "fileio/ErrorText.h"

FailedPage DeviceFailure(const QString& name, int error, const char* action)
{
    if (error == ENOSPC || error == EDQUOT)
        return FailedPage{name, CopyFailure::DeviceFull, error, QStringLiteral("The device is full.")};
    return FailedPage{
        name, CopyFailure::CannotWrite, error,
        QStringLiteral("Cannot %1 on the device: %2.").arg(QLatin1String(action), ErrnoText(error))};
}

FailedPage ReadFailure(const QString& name, int error)
{
    return FailedPage{name, CopyFailure::CannotRead, error,
                      QStringLiteral("Cannot read the page in the work folder: %1.").arg(ErrnoText(error))};
}

std::optional<FailedPage> NotAPage(const QString& name, const struct stat& info)
{
    if (!S_ISREG(info.st_mode))
        return FailedPage{
            name, CopyFailure::CannotRead, 0,
            QStringLiteral("It is not a regular file (a pipe, socket or device), so it was not sent.")};
    if (info.st_size > kMaxPageBytes)
        return FailedPage{
            name, CopyFailure::CannotRead, 0,
            QStringLiteral("It is %1 bytes, more than a page can be (a page is about 210 KB), so it "
                           "was not sent.")
                .arg(qint64(info.st_size))};
    return std::nullopt;
}

FailedPage NameTakenFailure(const QString& name)
{
    return FailedPage{name, CopyFailure::NameTaken, 0, QStringLiteral("IMPORT holds a folder of this name.")};
}

FailedPage CancelledPage(const QString& name)
{
    return FailedPage{name, CopyFailure::Cancelled, 0, QStringLiteral("The send was cancelled.")};
}
