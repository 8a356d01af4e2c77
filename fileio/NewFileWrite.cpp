// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/NewFileWrite.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "fileio/ErrorText.h"
#include "fileio/NewFilePublish.h"
#include "fileio/TemporaryFile.h"
#include "fileio/TemporaryName.h"
#include "fileio/UniqueFd.h"
#include "fileio/WriteAll.h"
#include "i18n/SystemErrorText.h"

namespace {

int SystemRenameNoReplace(const char* from, const char* to)
{
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

constexpr NewFilePublishCalls kSystemCalls{&SystemRenameNoReplace, &::link, &::access, &::rename};

NewFilePublishCalls g_calls = kSystemCalls;

} // namespace

NewFilePublishCalls SystemNewFilePublishCalls()
{
    return kSystemCalls;
}

NewFilePublishCalls SetNewFilePublishCalls(const NewFilePublishCalls& calls)
{
    const NewFilePublishCalls previous = g_calls;
    g_calls = calls;
    return previous;
}

// Gives the temporary file the name, unless the name is taken. Not every file system knows the
// no-replace rename, and some (FAT) have no hard links; each fallback keeps the same promise as
// far as that file system allows.
NewFileWrite PublishNewFile(const QByteArray& temporary, const QByteArray& final)
{
    const NewFilePublishCalls& calls = g_calls;
    if (calls.renameNoReplace(temporary.constData(), final.constData()) == 0)
        return NewFileWrite::Written;
    if (errno == EEXIST)
        return NewFileWrite::NameTaken;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP && errno != EOPNOTSUPP)
        return NewFileWrite::Failed;

    if (calls.link(temporary.constData(), final.constData()) == 0) {
        ::unlink(temporary.constData());
        return NewFileWrite::Written;
    }
    if (errno == EEXIST)
        return NewFileWrite::NameTaken;
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP)
        return NewFileWrite::Failed;

    if (calls.access(final.constData(), F_OK) == 0 || errno != ENOENT)
        return NewFileWrite::NameTaken;
    return calls.rename(temporary.constData(), final.constData()) == 0 ? NewFileWrite::Written
                                                                       : NewFileWrite::Failed;
}

NewFileWrite WriteNewFile(const QString& path, const QByteArray& bytes, QString* error)
{
    // No look before writing: callers have checked the name already, and only the publishing
    // step itself can tell whether it is still free.
    const QFileInfo info(path);
    const QByteArray final = QFile::encodeName(path);

    QByteArray temporary;
    UniqueFd file;
    for (int attempt = 0; attempt < 16 && !file.IsOpen(); ++attempt) {
        const QString tag =
            QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        temporary = QFile::encodeName(info.absolutePath() + QLatin1Char('/') +
                                      HiddenTemporaryName(info.fileName(), tag));
        // 0666 as any new file: the umask decides, as it does for the user's other files.
        file = UniqueFd(RetryOnInterrupt(
            [&] { return ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); }));
        if (!file.IsOpen() && errno != EEXIST)
            break;
        // Held until it has its name, so that no cleanup takes it for a leftover meanwhile.
        if (file.IsOpen() && !HoldNewFile(file.Get()))
            file.Reset();
    }
    if (!file.IsOpen()) {
        SetError(error, CannotWriteMessage(path, SystemErrorText(errno)));
        return NewFileWrite::Failed;
    }

    // The data must be on the disk before the name points at it, or a power cut could leave an
    // empty page under a page name.
    int writeError = WriteAll(file.Get(), bytes);
    if (writeError == 0 && ::fdatasync(file.Get()) != 0)
        writeError = errno;
    if (writeError != 0) {
        ::unlink(temporary.constData());
        SetError(error, CannotWriteMessage(path, SystemErrorText(writeError)));
        return NewFileWrite::Failed;
    }

    const NewFileWrite result = PublishNewFile(temporary, final);
    const int publishError = errno;
    if (result != NewFileWrite::Written)
        ::unlink(temporary.constData());
    file.Reset();
    if (result == NewFileWrite::NameTaken)
        SetError(error,
                 QCoreApplication::translate("Files", "%1 already exists; it was left as it is.").arg(path));
    else if (result == NewFileWrite::Failed)
        SetError(error, CannotWriteMessage(path, SystemErrorText(publishError)));
    return result;
}
