// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/OpenedSource.h"

#include <QCoreApplication>

#include "fileio/ErrorText.h"
#include "i18n/SystemErrorText.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads an already open file by its descriptor and notices when the file changes meanwhile.
// IdentityOf turns fstat's answer into a comparable value. ReadWholeSource takes one before
// reading and one after, and hands out bytes only when both agree. PositionalFileDevice uses it
// just once, for its size. Both readers fetch data through ReadAt, which names its offset, so the
// descriptor's own position is neither used nor moved.
long long Nanoseconds(const timespec& time)
{
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005.
    return (long long)time.tv_sec * 1000000000LL + time.tv_nsec;
}

// pread that goes on after a signal.
ssize_t ReadAt(int fd, char* data, size_t size, off_t offset)
{
    for (;;) {
        const ssize_t got = ::pread(fd, data, size, offset);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

} // namespace

std::optional<FileIdentity> IdentityOf(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return std::nullopt;
    return FileIdentity{(unsigned long long)info.st_dev, (unsigned long long)info.st_ino,
                        (long long)info.st_size, Nanoseconds(info.st_mtim)};
}

QString ChangedWhileReadMessage(const QString& path)
{
    return QCoreApplication::translate(
               "Files", "%1 was changed by another program while it was read; nothing more is taken "
                        "from it.")
        .arg(path);
}

PositionalFileDevice::PositionalFileDevice(int fd) : m_fd(fd)
{
    // When fstat fails, m_size stays 0 and the device reads as an empty file.
    if (const std::optional<FileIdentity> identity = IdentityOf(fd))
        m_size = identity->size;
    // Unbuffered keeps QIODevice from reading ahead, so pos() in readData is where the next byte
    // belongs.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 PositionalFileDevice::readData(char* data, qint64 maxSize)
{
    if (interrupted && interrupted())
        return -1;
    const qint64 at = pos();
    if (at >= m_size || maxSize <= 0)
        return 0;
    // Stops at the size taken at construction, even if the file has grown since: with m_size 100,
    // at 90 and maxSize 64, it asks for 10 bytes.
    const ssize_t got = ReadAt(m_fd, data, size_t(std::min(maxSize, m_size - at)), off_t(at));
    return got < 0 ? -1 : qint64(got);
}

WholeSourceRead ReadWholeSource(int fd, const QString& path, qint64 maxBytes, QByteArray* bytes,
                                QString* error)
{
    bytes->clear();
    const std::optional<FileIdentity> before = IdentityOf(fd);
    if (!before) {
        SetError(error, CannotReadMessage(path, SystemErrorText(errno)));
        return WholeSourceRead::Failed;
    }
    // A maxBytes of 0 or less means no limit; a file of exactly maxBytes is still read.
    if (maxBytes > 0 && before->size > maxBytes) {
        SetError(error, QCoreApplication::translate("Files", "%1 is too large: files up to %2 MB are read.")
                            .arg(path)
                            .arg(maxBytes / (qint64(1024) * 1024)));
        return WholeSourceRead::TooLarge;
    }
    bytes->resize(qsizetype(before->size));
    qint64 done = 0;
    while (done < before->size) {
        const ssize_t got = ReadAt(fd, bytes->data() + done, size_t(before->size - done), off_t(done));
        if (got < 0) {
            // Saved first, because clearing the array may overwrite errno.
            const int code = errno;
            bytes->clear();
            SetError(error, CannotReadMessage(path, SystemErrorText(code)));
            return WholeSourceRead::Failed;
        }
        if (got == 0)
            break; // cut short meanwhile: told apart below
        done += got;
    }
    char beyond = 0;
    // One byte is tried past the end to catch a file that grew: after 10 bytes of 10, the read at
    // offset 10 must return 0. A failed probe or a failed second fstat also counts as Changed.
    if (done != before->size || ReadAt(fd, &beyond, 1, off_t(done)) != 0 || IdentityOf(fd) != before) {
        bytes->clear();
        SetError(error, ChangedWhileReadMessage(path));
        return WholeSourceRead::Changed;
    }
    return WholeSourceRead::Read;
}
