// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/CopyFailures.h"

#include <QCoreApplication>
#include <cerrno>

#include "fileio/ErrorText.h"
#include "i18n/SystemErrorText.h"

namespace {

// What the copier was doing, as DeviceFailure's callers name it; listed here so that the words
// are translated in this one place.
[[maybe_unused]] constexpr const char* kActions[] = {
    QT_TRANSLATE_NOOP("CopyFailure", "write the page"),
    QT_TRANSLATE_NOOP("CopyFailure", "record the page's name"),
    QT_TRANSLATE_NOOP("CopyFailure", "name the page"),
    QT_TRANSLATE_NOOP("CopyFailure", "open IMPORT"),
    QT_TRANSLATE_NOOP("CopyFailure", "look up the page"),
    QT_TRANSLATE_NOOP("CopyFailure", "create the file"),
};

} // namespace

// action is the lookup key for the translation as well as the English text, so a new wording needs
// the same string in kActions to be translatable.
FailedPage DeviceFailure(const QString& name, int error, const char* action)
{
    // An exhausted quota (EDQUOT) is reported as a full device too, since both mean that no more
    // bytes fit for this user.
    if (error == ENOSPC || error == EDQUOT)
        return FailedPage{name, CopyFailure::DeviceFull, error,
                          QCoreApplication::translate("CopyFailure", "The device is full.")};
    // Both texts go into one two-argument arg() call, which fills the markers in a single pass, so
    // a percent sign inside either text is not taken for a marker.
    return FailedPage{name, CopyFailure::CannotWrite, error,
                      QCoreApplication::translate("CopyFailure", "Cannot %1 on the device: %2.")
                          .arg(QCoreApplication::translate("CopyFailure", action), SystemErrorText(error))};
}

FailedPage ReadFailure(const QString& name, int error)
{
    return FailedPage{
        name, CopyFailure::CannotRead, error,
        QCoreApplication::translate("CopyFailure", "Cannot read the page in the work folder: %1.")
            .arg(SystemErrorText(error))};
}

// Judges from a stat the caller has already filled. The type is tested before the size, because
// st_size is a content length only for a regular file. The error stays 0 in both refusals: no
// system call failed.
std::optional<FailedPage> NotAPage(const QString& name, const struct stat& info)
{
    if (!S_ISREG(info.st_mode))
        return FailedPage{
            name, CopyFailure::CannotRead, 0,
            QCoreApplication::translate(
                "CopyFailure", "It is not a regular file (a pipe, socket or device), so it was not sent.")};
    // The limit itself still passes: 4 << 20 is 4,194,304 bytes, so a file of 4,194,305 is the
    // first to be refused.
    if (info.st_size > kMaxPageBytes)
        return FailedPage{name, CopyFailure::CannotRead, 0,
                          QCoreApplication::translate(
                              "CopyFailure",
                              "It is %1 bytes, more than a page can be (a page is about 210 KB), so it "
                              "was not sent.")
                              .arg(qint64(info.st_size))};
    return std::nullopt;
}

FailedPage NameTakenFailure(const QString& name)
{
    return FailedPage{name, CopyFailure::NameTaken, 0,
                      QCoreApplication::translate("CopyFailure", "IMPORT holds a folder of this name.")};
}

FailedPage CancelledPage(const QString& name)
{
    return FailedPage{name, CopyFailure::Cancelled, 0,
                      QCoreApplication::translate("CopyFailure", "The send was cancelled.")};
}
