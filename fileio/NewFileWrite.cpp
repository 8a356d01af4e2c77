#include "fileio/NewFileWrite.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString SystemReason(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

bool WriteAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// Gives the temporary file the name, unless the name is taken. Not every file system knows the
// no-replace rename, and some (FAT) have no hard links; each fallback keeps the same promise as
// far as that file system allows.
NewFileWrite Publish(const QByteArray& temporary, const QByteArray& final)
{
    if (::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, final.constData(), RENAME_NOREPLACE) == 0)
        return NewFileWrite::Written;
    if (errno == EEXIST)
        return NewFileWrite::NameTaken;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP && errno != EOPNOTSUPP)
        return NewFileWrite::Failed;

    if (::link(temporary.constData(), final.constData()) == 0) {
        ::unlink(temporary.constData());
        return NewFileWrite::Written;
    }
    if (errno == EEXIST)
        return NewFileWrite::NameTaken;
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP)
        return NewFileWrite::Failed;

    if (::access(final.constData(), F_OK) == 0 || errno != ENOENT)
        return NewFileWrite::NameTaken;
    return ::rename(temporary.constData(), final.constData()) == 0 ? NewFileWrite::Written
                                                                   : NewFileWrite::Failed;
}

} // namespace

NewFileWrite WriteNewFile(const QString& path, const QByteArray& bytes, QString* error)
{
    // No look before writing: callers have checked the name already, and only the publishing
    // step itself can tell whether it is still free.
    const QFileInfo info(path);
    const QByteArray final = QFile::encodeName(path);

    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporary =
            QFile::encodeName(QStringLiteral("%1/.%2.%3.part")
                                  .arg(info.absolutePath(), info.fileName())
                                  .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        // 0666 as any new file: the umask decides, as it does for the user's other files.
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        SetError(error, QStringLiteral("Cannot write %1: %2.").arg(path, SystemReason(errno)));
        return NewFileWrite::Failed;
    }

    // The data must be on the disk before the name points at it, or a power cut could leave an
    // empty page under a page name.
    const bool whole = WriteAll(fd, bytes) && ::fdatasync(fd) == 0;
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    if (!whole || !closed) {
        ::unlink(temporary.constData());
        SetError(error,
                 QStringLiteral("Cannot write %1: %2.").arg(path, SystemReason(whole ? errno : writeError)));
        return NewFileWrite::Failed;
    }

    const NewFileWrite result = Publish(temporary, final);
    const int publishError = errno;
    if (result != NewFileWrite::Written)
        ::unlink(temporary.constData());
    if (result == NewFileWrite::NameTaken)
        SetError(error, QStringLiteral("%1 already exists; it was left as it is.").arg(path));
    else if (result == NewFileWrite::Failed)
        SetError(error, QStringLiteral("Cannot write %1: %2.").arg(path, SystemReason(publishError)));
    return result;
}
