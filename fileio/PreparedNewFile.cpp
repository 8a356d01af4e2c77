// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/PreparedNewFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

#include "fileio/ErrorText.h"
#include "fileio/NewFilePublish.h"
#include "fileio/TemporaryFile.h"
#include "fileio/TemporaryName.h"
#include "fileio/UniqueFd.h"
#include "fileio/WriteAll.h"
#include "i18n/SystemErrorText.h"

// Carries a new file from hidden and locked to named. Prepare builds it in local variables and
// fills the object only once the bytes are flushed; Publish then tries to give it its final name.
// The hidden path and the locked descriptor belong together: moves hand over both, and Remove
// gives up both. A non-empty m_temporary means there is a file to publish or delete, so Publish
// checks it first and Remove unlinks by it.
PreparedNewFile::PreparedNewFile(PreparedNewFile&& other) noexcept
    : m_temporary(std::exchange(other.m_temporary, QByteArray())), m_held(std::move(other.m_held))
{
}

PreparedNewFile& PreparedNewFile::operator=(PreparedNewFile&& other) noexcept
{
    if (this != &other) {
        // The file held so far is deleted before the other's is taken over; without the check
        // above, assigning an object to itself would delete its own file.
        Remove();
        m_temporary = std::exchange(other.m_temporary, QByteArray());
        m_held = std::move(other.m_held);
    }
    return *this;
}

PreparedNewFile::~PreparedNewFile()
{
    Remove();
}

void PreparedNewFile::Remove()
{
    // Unlinked while the lock is still held, so no cleanup that respects the lock can take the
    // file in between. On an empty or moved-from object this does nothing.
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    m_temporary.clear();
    m_held.Reset();
}

PreparedNewFile PreparedNewFile::Prepare(const QString& folder, const QString& name, const QByteArray& bytes,
                                         QString* reason)
{
    PreparedNewFile prepared;
    QByteArray temporary;
    UniqueFd file;
    for (int attempt = 0; attempt < 16 && !file.IsOpen(); ++attempt) {
        // Zero-padded to eight hex digits, so 0x2f becomes 0000002f; the cleanup's pattern for
        // unfinished files expects exactly eight.
        const QString tag =
            QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        temporary = QFile::encodeName(folder + QLatin1Char('/') + HiddenTemporaryName(name, tag));
        // 0666 as any new file: the umask decides, as it does for the user's other files.
        file = UniqueFd(RetryOnInterrupt(
            [&] { return ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); }));
        // Only a taken name is worth another random tag; other errors would most likely repeat, so
        // they end the loop with errno kept for the message.
        if (!file.IsOpen() && errno != EEXIST)
            break;
        // A cleanup may have taken the new file for a leftover before the lock was ours.
        if (file.IsOpen() && !HoldNewFile(file.Get()))
            file.Reset();
    }
    if (!file.IsOpen()) {
        SetError(reason, SystemErrorText(errno));
        return prepared;
    }
    // The data must be on the disk before a name points at it, or a power cut could leave an
    // empty page under a page name.
    int writeError = WriteAll(file.Get(), bytes);
    // Its errno is copied at once, since the unlink below may overwrite it.
    if (writeError == 0 && ::fdatasync(file.Get()) != 0)
        writeError = errno;
    if (writeError != 0) {
        ::unlink(temporary.constData());
        SetError(reason, SystemErrorText(writeError));
        return prepared;
    }
    // From here on IsReady() is true and the destructor deletes the file; the earlier returns hand
    // back an empty object.
    prepared.m_temporary = temporary;
    prepared.m_held = std::move(file);
    return prepared;
}

NewFileWrite PreparedNewFile::Publish(const QString& path, QString* error)
{
    if (m_temporary.isEmpty()) {
        SetError(error,
                 QCoreApplication::translate("Files", "Cannot write %1: nothing was prepared.").arg(path));
        return NewFileWrite::Failed;
    }
    const NewFileWrite result = PublishNewFile(m_temporary, QFile::encodeName(path));
    // Copied before translating text or unlinking can change errno.
    const int publishError = errno;
    switch (result) {
    case NewFileWrite::Written:
        // Forgotten rather than unlinked: the file now lives under its final name, and Remove must
        // find nothing to delete.
        m_temporary.clear();
        m_held.Reset();
        break;
    case NewFileWrite::NameTaken:
        // Path and lock are both kept, so the caller can call Publish again with another name.
        SetError(error,
                 QCoreApplication::translate("Files", "%1 already exists; it was left as it is.").arg(path));
        break;
    case NewFileWrite::Failed:
        Remove();
        SetError(error, CannotWriteMessage(path, SystemErrorText(publishError)));
        break;
    }
    return result;
}
