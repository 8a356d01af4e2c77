// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/PageBatch.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "device/BatchFlush.h"
#include "device/CopyFailures.h"
#include "fileio/NewFilePublish.h"

namespace {

constexpr size_t kBatchFiles = 128;              // well below any descriptor limit
constexpr qint64 kBatchBytes = qint64(16) << 20; // bounds one flush's wait
constexpr qint64 kBatchMilliseconds = 1000;      // bounds how long a written page waits for its name

} // namespace

PageBatch::PageBatch(int folder, QByteArray folderPath, SendReport& report, const SendCallbacks& callbacks,
                     Asker askWhenTaken)
    : m_folder(folder), m_folderPath(std::move(folderPath)), m_report(report), m_callbacks(callbacks),
      m_askWhenTaken(std::move(askWhenTaken)), m_batchFlush(BatchFlushIsSound(folder))
{
}

qint64 PageBatch::Now() const
{
    if (m_callbacks.clock)
        return m_callbacks.clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void PageBatch::Add(const QString& name, const QByteArray& finalName, const QByteArray& partName,
                    UniqueFd file, qint64 bytes, std::optional<FileIdentity> replacing)
{
    if (m_pending.empty())
        m_firstPendingAt = Now();
    UniqueFd lock(::fcntl(file.Get(), F_DUPFD_CLOEXEC, 0));
    m_pending.push_back(Pending{name, finalName, partName, std::move(file), std::move(lock), replacing});
    m_pendingBytes += bytes;
    if (m_pending.size() >= kBatchFiles || m_pendingBytes >= kBatchBytes)
        Finish();
    else
        FinishIfDue();
}

void PageBatch::FinishIfDue()
{
    if (!m_pending.empty() && Now() - m_firstPendingAt >= kBatchMilliseconds)
        Finish();
}

void PageBatch::Finish()
{
    if (m_pending.empty())
        return;
    if (!m_batchFlush) {
        FlushEach(&::fdatasync);
    } else if (::syncfs(m_folder) != 0 || ::fsync(m_folder) != 0) {
        // The write-back or the cache flush failed somewhere: flushing each temporary on its
        // own descriptor tells which pages are safe.
        FlushEach(&::fsync);
    }

    std::vector<QString> renamed;
    for (Pending& pending : m_pending) {
        if (!pending.file.IsOpen())
            continue; // failed in the flush, already reported
        const int closeError = pending.file.Close();
        if (closeError != 0) {
            Abandon(pending, DeviceFailure(pending.name, closeError, "write the page"));
            continue;
        }
        if (Name(pending) == Naming::Named)
            renamed.push_back(pending.name);
    }
    m_pending.clear();
    m_pendingBytes = 0;

    if (!renamed.empty() && ::fsync(m_folder) != 0) {
        // The pages under their names are whole, but the device did not confirm the names.
        const int error = errno;
        for (const QString& name : renamed)
            m_report.failed << DeviceFailure(name, error, "record the page's name");
        return;
    }
    for (const QString& name : renamed) {
        m_report.copied << name;
        if (m_callbacks.pageCopied)
            m_callbacks.pageCopied(name);
    }
}

QStringList PageBatch::Drop()
{
    QStringList names;
    for (Pending& pending : m_pending) {
        pending.file.Reset();
        ::unlinkat(m_folder, pending.partName.constData(), 0);
        names << pending.name;
    }
    m_pending.clear();
    m_pendingBytes = 0;
    return names;
}

PageBatch::Naming PageBatch::Name(Pending& pending)
{
    if (pending.replacing)
        return Replace(pending);
    const QByteArray folder = m_folderPath + '/';
    switch (PublishNewFile(folder + pending.partName, folder + pending.finalName)) {
    case NewFileWrite::Written:
        return Naming::Named;
    case NewFileWrite::Failed:
        Abandon(pending, DeviceFailure(pending.name, errno, "name the page"));
        return Naming::Failed;
    case NewFileWrite::NameTaken:
        break;
    }
    return AskWhenTaken(pending);
}

PageBatch::Naming PageBatch::Replace(Pending& pending)
{
    const char* part = pending.partName.constData();
    const char* final = pending.finalName.constData();
    if (::renameat2(m_folder, part, m_folder, final, RENAME_EXCHANGE) == 0) {
        // The page stands under its name now and the file it displaced under the temporary's.
        struct stat displaced {};
        if (::fstatat(m_folder, part, &displaced, AT_SYMLINK_NOFOLLOW) == 0 &&
            displaced.st_dev == pending.replacing->device && displaced.st_ino == pending.replacing->inode) {
            ::unlinkat(m_folder, part, 0);
            return Naming::Named;
        }
        // Not the file the user agreed to replace (another send or program put it there since):
        // it goes back under its name, and is asked about.
        if (::renameat2(m_folder, part, m_folder, final, RENAME_EXCHANGE) != 0) {
            // The other file keeps the temporary's name; it is not removed as ours.
            m_report.failed << DeviceFailure(pending.name, errno, "name the page");
            return Naming::Failed;
        }
        pending.replacing.reset();
        return AskWhenTaken(pending);
    }
    if (errno == ENOENT) {
        // The file agreed to replace has gone: the name is taken as a free one.
        pending.replacing.reset();
        return Name(pending);
    }
    if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP || errno == EOPNOTSUPP)
        return PlainReplace(pending); // the file system cannot swap two names
    Abandon(pending, DeviceFailure(pending.name, errno, "name the page"));
    return Naming::Failed;
}

PageBatch::Naming PageBatch::PlainReplace(Pending& pending)
{
    if (::renameat(m_folder, pending.partName.constData(), m_folder, pending.finalName.constData()) == 0)
        return Naming::Named;
    Abandon(pending, DeviceFailure(pending.name, errno, "name the page"));
    return Naming::Failed;
}

// Something took the name after the page was looked up: the user decides, as for a file that was
// there before.
PageBatch::Naming PageBatch::AskWhenTaken(Pending& pending)
{
    switch (m_askWhenTaken ? m_askWhenTaken(pending.name) : ReplaceAnswer::No) {
    case ReplaceAnswer::Yes:
    case ReplaceAnswer::YesToAll:
        return PlainReplace(pending);
    case ReplaceAnswer::Cancel:
        m_cancelled = true;
        ::unlinkat(m_folder, pending.partName.constData(), 0);
        m_report.failed << CancelledPage(pending.name);
        return Naming::Failed;
    case ReplaceAnswer::No:
    case ReplaceAnswer::NoToAll:
        break;
    }
    ::unlinkat(m_folder, pending.partName.constData(), 0);
    m_report.kept << pending.name;
    return Naming::Kept;
}

void PageBatch::FlushEach(int (*flush)(int))
{
    for (Pending& pending : m_pending) {
        if (flush(pending.file.Get()) != 0)
            Abandon(pending, DeviceFailure(pending.name, errno, "write the page"));
    }
}

void PageBatch::Abandon(Pending& pending, FailedPage failure)
{
    pending.file.Reset();
    ::unlinkat(m_folder, pending.partName.constData(), 0);
    m_report.failed << std::move(failure);
}
