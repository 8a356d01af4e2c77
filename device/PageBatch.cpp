#include "device/PageBatch.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "device/BatchFlush.h"
#include "device/CopyFailures.h"

namespace {

constexpr size_t kBatchFiles = 128;              // well below any descriptor limit
constexpr qint64 kBatchBytes = qint64(16) << 20; // bounds one flush's wait

} // namespace

PageBatch::PageBatch(int folder, SendReport& report, const SendCallbacks& callbacks)
    : m_folder(folder), m_report(report), m_callbacks(callbacks), m_batchFlush(BatchFlushIsSound(folder))
{
}

void PageBatch::Add(const QString& name, const QByteArray& finalName, const QByteArray& partName,
                    UniqueFd file, qint64 bytes)
{
    m_pending.push_back(Pending{name, finalName, partName, std::move(file)});
    m_pendingBytes += bytes;
    if (m_pending.size() >= kBatchFiles || m_pendingBytes >= kBatchBytes)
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
        if (::renameat(m_folder, pending.partName.constData(), m_folder, pending.finalName.constData()) !=
            0) {
            Abandon(pending, DeviceFailure(pending.name, errno, "name the page"));
            continue;
        }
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
