#include "device/PageBatch.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <utility>

#include <fcntl.h>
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
                    UniqueFd file, qint64 bytes, bool mayReplace)
{
    if (m_pending.empty())
        m_firstPendingAt = Now();
    m_pending.push_back(Pending{name, finalName, partName, std::move(file), mayReplace});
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

bool PageBatch::HoldsPart(const QByteArray& partName) const
{
    return std::any_of(m_pending.begin(), m_pending.end(), [&](const Pending& pending) {
        return QString::fromUtf8(pending.partName)
                   .compare(QString::fromUtf8(partName), Qt::CaseInsensitive) == 0;
    });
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

PageBatch::Naming PageBatch::Name(Pending& pending)
{
    const auto replace = [&] {
        if (::renameat(m_folder, pending.partName.constData(), m_folder, pending.finalName.constData()) == 0)
            return Naming::Named;
        Abandon(pending, DeviceFailure(pending.name, errno, "name the page"));
        return Naming::Failed;
    };
    if (pending.mayReplace)
        return replace();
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
    // Something took the name after the page was looked up: the user decides, as for a file
    // that was there before.
    switch (m_askWhenTaken ? m_askWhenTaken(pending.name) : ReplaceAnswer::No) {
    case ReplaceAnswer::Yes:
    case ReplaceAnswer::YesToAll:
        return replace();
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
