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

FailedPage NameTakenFailure(const QString& name)
{
    return FailedPage{name, CopyFailure::NameTaken, 0, QStringLiteral("IMPORT holds a folder of this name.")};
}

FailedPage CancelledPage(const QString& name)
{
    return FailedPage{name, CopyFailure::Cancelled, 0, QStringLiteral("The send was cancelled.")};
}
