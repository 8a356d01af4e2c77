// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/SourceFile.h"

#include <QCoreApplication>

#include "fileio/ErrorText.h"
#include "fileio/UniqueFd.h"
#include "i18n/SystemErrorText.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens a user's file for reading after examining it twice: by path before the open, and by
// descriptor after it. Examine holds the rules for both looks, OpenFailure turns an errno into a
// result, and Refuse pairs a result with its message. OpenSourceFile strings these together and
// passes the descriptor to the SourceFile only at the end, so an earlier refusal leaves the
// caller's file unopened.
SourceOpen Refuse(SourceOpen result, QString* error, const QString& text)
{
    SetError(error, text);
    return result;
}

SourceOpen Examine(const QString& path, const struct stat& info, qint64 maxBytes, QString* error)
{
    // Asked before the regular-file test, which a folder would fail too and then be reported as
    // NotRegular.
    if (S_ISDIR(info.st_mode))
        return Refuse(SourceOpen::Folder, error,
                      QCoreApplication::translate("Files", "%1 is a folder.").arg(path));
    if (!S_ISREG(info.st_mode))
        return Refuse(SourceOpen::NotRegular, error, NotRegularFileMessage(path));
    // A file of exactly maxBytes passes. The message gives the limit in whole units of 1048576
    // bytes, so 67108864 reads as 64 MB.
    if (maxBytes > 0 && info.st_size > maxBytes)
        return Refuse(SourceOpen::TooLarge, error,
                      QCoreApplication::translate("Files", "%1 is too large: files up to %2 MB are read.")
                          .arg(path)
                          .arg(maxBytes / (qint64(1024) * 1024)));
    return SourceOpen::Opened;
}

SourceOpen OpenFailure(const QString& path, int code, QString* error)
{
    // Tried first, because a name with a replacement character most likely fails for its encoding,
    // which the plain system message would not tell.
    if (code == ENOENT && MayBeMangledName(path))
        return Refuse(SourceOpen::Missing, error,
                      QCoreApplication::translate(
                          "Files", "%1 cannot be opened: no file has that name; names that are not UTF-8 "
                                   "cannot be read.")
                          .arg(path));
    // ENOTDIR counts as Missing as well: in a/b/c, where b is a regular file, nothing can stand at
    // c.
    return Refuse(code == ENOENT || code == ENOTDIR ? SourceOpen::Missing : SourceOpen::CannotOpen, error,
                  CannotOpenMessage(path, SystemErrorText(code)));
}

} // namespace

bool IsSpecialFile(const QString& path)
{
    struct stat info {};
    // Also false when stat fails, so a missing or unreachable path is not reported as special.
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &info) == 0 &&
           !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

bool MayBeMangledName(const QString& path)
{
    return path.contains(QChar::ReplacementCharacter);
}

SourceOpen OpenSourceFile(const QString& path, SourceFile& file, qint64 maxBytes, QString* error,
                          qint64* size)
{
    if (path.isEmpty())
        return Refuse(SourceOpen::Missing, error,
                      QCoreApplication::translate("Files", "An empty path names no file."));
    const QByteArray name = QFile::encodeName(path);
    // Looked at before opening: opening some devices does something already (a tape rewinds).
    struct stat named {};
    if (::stat(name.constData(), &named) != 0)
        return OpenFailure(path, errno, error);
    if (const SourceOpen refused = Examine(path, named, maxBytes, error); refused != SourceOpen::Opened)
        return refused;

    // O_NONBLOCK matters when a FIFO takes the name after the stat: the open returns instead of
    // waiting for a writer. O_NOCTTY keeps a terminal from becoming the controlling one.
    UniqueFd fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.IsOpen())
        return OpenFailure(path, errno, error);
    struct stat opened {};
    if (::fstat(fd.Get(), &opened) != 0)
        return OpenFailure(path, errno, error);
    // The same rules again, now on what was really opened; the name may have pointed elsewhere
    // since the first look.
    if (const SourceOpen refused = Examine(path, opened, maxBytes, error); refused != SourceOpen::Opened)
        return refused;
    // Reads of a regular file never block; clear the flag anyway so the file reads as usual.
    ::fcntl(fd.Get(), F_SETFL, ::fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK);
    // Until this succeeds the descriptor belongs to fd, so a failure here still closes it.
    if (!file.open(fd.Get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        return Refuse(
            SourceOpen::CannotOpen, error,
            QCoreApplication::translate("Files", "%1 cannot be opened: %2").arg(path, file.errorString()));
    }
    // Must follow the successful open: both owners would otherwise close the same number, which by
    // then might belong to another file.
    fd.Release(); // the file closes it now
    // A QFile opened on a descriptor knows no path, so fileName() answers from this.
    file.m_name = path;
    // Taken from the fstat, so it describes the opened file and not whatever the path names now.
    if (size)
        *size = qint64(opened.st_size);
    return SourceOpen::Opened;
}
