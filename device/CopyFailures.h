#pragma once
// The FailedPage records of a send, each with its one English sentence.

#include <QString>

#include "device/PageCopier.h"

// Creating, writing, flushing or naming the file on the device failed; action says which
// ("write the page"). A full device is DeviceFull, anything else CannotWrite.
FailedPage DeviceFailure(const QString& name, int error, const char* action);

// The page in the work folder could not be opened or read.
FailedPage ReadFailure(const QString& name, int error);

// IMPORT holds a folder under the page's name.
FailedPage NameTakenFailure(const QString& name);

// The send stopped before the page was taken.
FailedPage CancelledPage(const QString& name);
