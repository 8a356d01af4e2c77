// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The FailedPage records of a send, each with its one English sentence.

#include <optional>
#include <sys/stat.h>

#include <QString>

#include "device/PageCopier.h"

// Creating, writing, flushing or naming the file on the device failed; action says which
// ("write the page"). A full device is DeviceFull, anything else CannotWrite.
FailedPage DeviceFailure(const QString& name, int error, const char* action);

// The page in the work folder could not be opened or read.
FailedPage ReadFailure(const QString& name, int error);

// A page is at most this large: a device page is 210,118 bytes; a few megabytes leave room for
// any BMP the device might take and refuse what can be no page at all.
inline constexpr qint64 kMaxPageBytes = qint64(4) << 20;

// The refusal of a file in the work folder that is no page to send: not a regular file (a pipe,
// a socket, a device, also through a link), or larger than kMaxPageBytes. Nothing for a page.
std::optional<FailedPage> NotAPage(const QString& name, const struct stat& info);

// IMPORT holds a folder under the page's name.
FailedPage NameTakenFailure(const QString& name);

// The send stopped before the page was taken.
FailedPage CancelledPage(const QString& name);
