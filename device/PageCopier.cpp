#include "device/PageCopier.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/utsname.h>
#include <unistd.h>

// How a page becomes durable before it gets its name.
//
// The guarantee: whenever a page name exists in IMPORT (even after the device is pulled or the
// power fails), the file under it holds the whole page. A name is only ever created by renaming
// ".<name>.part" onto it, and that rename is issued only after the temporary file's data is
// durable. Then, whichever of the rename or its absence the device keeps, the page name refers
// either to the old file, to nothing, or to the complete new page. Only the hidden temporary may
// be incomplete, and it is removed whenever we get the chance.
//
// Flushing each file with fsync would cost one journal commit and one device cache flush per
// page. Instead the pages are copied in batches: all temporaries of a batch are written, then one
// syncfs() writes back every dirty page of that file system, and one fsync() of the IMPORT folder
// issues the device cache flush (on FAT and exFAT syncfs alone leaves the drive's write cache
// unflushed; on journalling file systems the commit already includes it). Only then are the
// batch's temporaries renamed, followed by one more fsync() of IMPORT so that the names
// themselves are durable before the pages are reported as copied. syncfs() flushes the whole file
// system: on the device that is our pages; on a local folder it includes other programs' pending
// writes, as `sync` would.
//
// A batch is at most 128 pages or 16 MB: the window stays responsive between batches, and on a
// slow device the flush after a batch stays short.
//
// That shortcut is taken only where it is sound:
// - syncfs() reports write-back errors only since Linux 5.8; older kernels return 0 regardless.
// - It is limited to local file systems whose syncfs() writes back all their data (the list in
//   BatchFlushIsSound). On network and FUSE file systems (MTP bridges, sshfs) syncfs may do
//   nothing, so each temporary is flushed with its own fdatasync() there.
// - When syncfs() reports an error, each temporary of the batch is fsync'ed on its still-open
//   descriptor: the kernel reports a write-back error to every descriptor opened before it, so
//   this names exactly the pages that failed, and the others are known durable.

namespace {

constexpr int kBatchFiles = 128;                 // well below any descriptor limit
constexpr qint64 kBatchBytes = qint64(16) << 20; // bounds one flush's wait
constexpr size_t kChunk = size_t(1) << 30;
constexpr size_t kBufferSize = size_t(256) << 10;
constexpr qsizetype kNameMax = 255; // bytes of a name on the usual Linux file systems

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept
    {
        if (this != &other) {
            Reset();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { Reset(); }

    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }
    // Closes and returns close()'s errno, 0 when it succeeded.
    int Close()
    {
        if (m_fd < 0)
            return 0;
        const int result = ::close(std::exchange(m_fd, -1));
        return result == 0 ? 0 : errno;
    }
    void Reset()
    {
        if (m_fd >= 0)
            ::close(std::exchange(m_fd, -1));
    }

private:
    int m_fd = -1;
};

QString SystemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool IsNoSpace(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

FailedPage Failure(const QString& name, CopyFailure failure, int error, const QString& reason)
{
    return FailedPage{name, failure, error, reason};
}

// A failure while creating, writing, flushing or renaming the file on the device.
FailedPage DeviceFailure(const QString& name, int error, const char* action)
{
    if (IsNoSpace(error))
        return Failure(name, CopyFailure::DeviceFull, error, QStringLiteral("The device is full."));
    return Failure(
        name, CopyFailure::CannotWrite, error,
        QStringLiteral("Cannot %1 on the device: %2.").arg(QLatin1String(action), SystemText(error)));
}

bool KernelReportsSyncfsErrors()
{
    utsname names{};
    if (::uname(&names) != 0)
        return false;
    int major = 0;
    int minor = 0;
    if (std::sscanf(names.release, "%d.%d", &major, &minor) != 2)
        return false;
    return major > 5 || (major == 5 && minor >= 8);
}

bool BatchFlushIsSound(int folder)
{
    static const bool kernelReports = KernelReportsSyncfsErrors();
    if (!kernelReports)
        return false;
    struct statfs info {};
    if (::fstatfs(folder, &info) != 0)
        return false;
    switch (static_cast<unsigned long>(info.f_type)) {
    case EXT4_SUPER_MAGIC: // also ext2 and ext3
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case MSDOS_SUPER_MAGIC: // vfat and msdos: what the device formats itself with
    case EXFAT_SUPER_MAGIC:
    case 0x7366746eUL: // ntfs3
    case TMPFS_MAGIC:  // memory only: nothing to flush, syncfs is exact
    case RAMFS_MAGIC:
        return true;
    default:
        return false;
    }
}

struct CopyError {
    int error = 0;        // 0 when the copy succeeded
    bool reading = false; // the source failed, not the destination
};

template <typename Call> auto RetryOnInterrupt(Call call)
{
    for (;;) {
        auto result = call();
        if (result >= 0 || errno != EINTR)
            return result;
    }
}

// Copies in to out from their current positions to the end of in. In-kernel copies first
// (copy_file_range, then sendfile); any refusal or error there falls back to read/write for the
// rest, which also tells a failing source from a failing device.
CopyError CopyContents(int in, int out, off_t expectedSize, std::vector<char>& buffer)
{
    enum class Way { CopyFileRange, Sendfile, ReadWrite };
    Way way = Way::CopyFileRange;
    off_t copied = 0;
    for (;;) {
        if (way != Way::ReadWrite) {
            const ssize_t n = way == Way::CopyFileRange
                                  ? RetryOnInterrupt([&] {
                                        return ::copy_file_range(in, nullptr, out, nullptr, kChunk, 0);
                                    })
                                  : RetryOnInterrupt([&] { return ::sendfile(out, in, nullptr, kChunk); });
            // A failed call transfers nothing, so the positions are still right for the next way.
            // Some file systems answer 0 instead of copying: let plain reads find the real end.
            if (n < 0 || (n == 0 && copied < expectedSize)) {
                way = way == Way::CopyFileRange && n < 0 ? Way::Sendfile : Way::ReadWrite;
                continue;
            }
            if (n == 0)
                return {};
            copied += n;
            continue;
        }
        if (buffer.empty())
            buffer.resize(kBufferSize);
        const ssize_t got = RetryOnInterrupt([&] { return ::read(in, buffer.data(), buffer.size()); });
        if (got < 0)
            return {errno, true};
        if (got == 0)
            return {};
        for (ssize_t written = 0; written < got;) {
            const ssize_t n = RetryOnInterrupt(
                [&] { return ::write(out, buffer.data() + written, static_cast<size_t>(got - written)); });
            if (n < 0)
                return {errno, false};
            if (n == 0)
                return {ENOSPC, false};
            written += n;
        }
        copied += got;
    }
}

class Sender {
public:
    Sender(QString workFolder, const SendCallbacks& callbacks)
        : m_workFolder(std::move(workFolder)), m_callbacks(callbacks)
    {
    }

    SendReport Run(const QString& importFolder)
    {
        const QStringList pages = ListSendablePages(m_workFolder);
        const int total = static_cast<int>(pages.size());
        if (total == 0) {
            Progress(0, 0, QString());
            return std::move(m_report);
        }
        m_folder =
            UniqueFd(::open(QFile::encodeName(importFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!m_folder.IsOpen()) {
            const int error = errno;
            for (const QString& name : pages)
                m_report.failed << DeviceFailure(name, error, "open IMPORT");
            Progress(total, total, QString());
            return std::move(m_report);
        }
        m_batchFlush = BatchFlushIsSound(m_folder.Get());

        int index = 0;
        for (; index < total; ++index) {
            const QString& name = pages.at(index);
            Progress(index, total, name);
            if (m_callbacks.cancelRequested && m_callbacks.cancelRequested())
                break;
            if (!TakePage(name))
                break; // cancelled at the replace question
        }
        FinishBatch(); // pages already written are finished even when the user cancelled
        if (index < total) {
            m_report.cancelled = true;
            for (int rest = index; rest < total; ++rest)
                m_report.failed << Failure(pages.at(rest), CopyFailure::Cancelled, 0,
                                           QStringLiteral("The send was cancelled."));
        }
        Progress(total, total, QString());
        return std::move(m_report);
    }

private:
    struct Pending {
        QString name;
        QByteArray finalName;
        QByteArray partName;
        UniqueFd file;
    };

    enum class Step { Done, Cancel, RetryAfterBatch };

    void Progress(int index, int total, const QString& name)
    {
        if (m_callbacks.progress)
            m_callbacks.progress(index, total, name);
    }

    // Returns false when the user cancelled at the replace question.
    bool TakePage(const QString& name)
    {
        // A temporary name already used by this batch (a case-insensitive device folds two names
        // into one) or no descriptor left: finish the batch and take the page afresh.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const Step step = TryPage(name, attempt > 0);
            if (step == Step::Cancel)
                return false;
            if (step == Step::Done)
                return true;
            FinishBatch();
        }
        return true;
    }

    Step TryPage(const QString& name, bool afterBatch)
    {
        const QByteArray finalName = QFile::encodeName(name);
        const QByteArray partName = QFile::encodeName(PartialFileName(name));

        struct stat existing {};
        if (::fstatat(m_folder.Get(), finalName.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISDIR(existing.st_mode)) {
                m_report.failed << Failure(name, CopyFailure::NameTaken, 0,
                                           QStringLiteral("IMPORT holds a folder of this name."));
                return Step::Done;
            }
            switch (Ask(name)) {
            case ReplaceAnswer::Yes:
            case ReplaceAnswer::YesToAll:
                break;
            case ReplaceAnswer::No:
            case ReplaceAnswer::NoToAll:
                m_report.kept << name;
                return Step::Done;
            case ReplaceAnswer::Cancel:
                return Step::Cancel;
            }
        } else if (errno != ENOENT) {
            m_report.failed << DeviceFailure(name, errno, "look up the page");
            return Step::Done;
        }

        const QByteArray sourcePath = QFile::encodeName(QDir(m_workFolder).filePath(name));
        UniqueFd source(
            RetryOnInterrupt([&] { return ::open(sourcePath.constData(), O_RDONLY | O_CLOEXEC); }));
        struct stat sourceInfo {};
        if (!source.IsOpen() || ::fstat(source.Get(), &sourceInfo) != 0) {
            if (!afterBatch && !m_pending.empty() && (errno == EMFILE || errno == ENFILE))
                return Step::RetryAfterBatch;
            m_report.failed << ReadFailure(name, errno);
            return Step::Done;
        }

        UniqueFd part = CreatePart(partName);
        if (!part.IsOpen()) {
            const int error = errno;
            if (!afterBatch && !m_pending.empty() && (error == EEXIST || error == EMFILE || error == ENFILE))
                return Step::RetryAfterBatch;
            m_report.failed << DeviceFailure(name, error, "create the file");
            return Step::Done;
        }

        const CopyError copy = CopyContents(source.Get(), part.Get(), sourceInfo.st_size, m_buffer);
        if (copy.error != 0) {
            part.Reset();
            ::unlinkat(m_folder.Get(), partName.constData(), 0);
            m_report.failed << (copy.reading ? ReadFailure(name, copy.error)
                                             : DeviceFailure(name, copy.error, "write the page"));
            return Step::Done;
        }
        // The page keeps its time of making, as a file manager's copy does; not essential.
        const timespec times[2] = {sourceInfo.st_atim, sourceInfo.st_mtim};
        ::futimens(part.Get(), times);
        // Start writing the page to the device now, so that copying overlaps the device's work
        // and progress follows the device's speed rather than the page cache's. Only a head
        // start: durability still comes from the batch's flush.
        ::sync_file_range(part.Get(), 0, 0, SYNC_FILE_RANGE_WRITE);

        m_pending.push_back(Pending{name, finalName, partName, std::move(part)});
        m_pendingBytes += sourceInfo.st_size;
        if (static_cast<int>(m_pending.size()) >= kBatchFiles || m_pendingBytes >= kBatchBytes)
            FinishBatch();
        return Step::Done;
    }

    static FailedPage ReadFailure(const QString& name, int error)
    {
        return Failure(name, CopyFailure::CannotRead, error,
                       QStringLiteral("Cannot read the page in the work folder: %1.").arg(SystemText(error)));
    }

    UniqueFd CreatePart(const QByteArray& partName)
    {
        const auto create = [&] {
            return RetryOnInterrupt([&] {
                return ::openat(m_folder.Get(), partName.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            });
        };
        UniqueFd part(create());
        if (!part.IsOpen() && errno == EEXIST && !PendingHasPart(partName)) {
            // Left by an earlier send that was interrupted; it was never a page.
            if (::unlinkat(m_folder.Get(), partName.constData(), 0) == 0)
                part = UniqueFd(create());
            else
                errno = EEXIST;
        }
        return part;
    }

    bool PendingHasPart(const QByteArray& partName) const
    {
        return std::any_of(m_pending.begin(), m_pending.end(), [&](const Pending& pending) {
            return QString::fromUtf8(pending.partName)
                       .compare(QString::fromUtf8(partName), Qt::CaseInsensitive) == 0;
        });
    }

    ReplaceAnswer Ask(const QString& name)
    {
        if (m_replaceAll)
            return ReplaceAnswer::Yes;
        if (m_keepAll)
            return ReplaceAnswer::No;
        if (name == m_answeredName)
            return m_answered; // the page is being taken a second time after a batch
        const ReplaceAnswer answer =
            m_callbacks.askReplace ? m_callbacks.askReplace(name) : ReplaceAnswer::No;
        m_replaceAll = answer == ReplaceAnswer::YesToAll;
        m_keepAll = answer == ReplaceAnswer::NoToAll;
        m_answeredName = name;
        m_answered = answer;
        return answer;
    }

    // Makes the batch's temporaries durable, renames them onto their page names and makes the
    // names durable. Pages that fail on the way lose their temporary and are reported.
    void FinishBatch()
    {
        if (m_pending.empty())
            return;
        const int folder = m_folder.Get();
        if (!m_batchFlush) {
            FlushEach(&::fdatasync);
        } else if (::syncfs(folder) != 0 || ::fsync(folder) != 0) {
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
            if (::renameat(folder, pending.partName.constData(), folder, pending.finalName.constData()) !=
                0) {
                Abandon(pending, DeviceFailure(pending.name, errno, "name the page"));
                continue;
            }
            renamed.push_back(pending.name);
        }
        m_pending.clear();
        m_pendingBytes = 0;

        if (!renamed.empty() && ::fsync(folder) != 0) {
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

    void FlushEach(int (*flush)(int))
    {
        for (Pending& pending : m_pending) {
            if (flush(pending.file.Get()) != 0)
                Abandon(pending, DeviceFailure(pending.name, errno, "write the page"));
        }
    }

    void Abandon(Pending& pending, FailedPage failure)
    {
        pending.file.Reset();
        ::unlinkat(m_folder.Get(), pending.partName.constData(), 0);
        m_report.failed << std::move(failure);
    }

    QString m_workFolder;
    const SendCallbacks& m_callbacks;
    SendReport m_report;
    UniqueFd m_folder;
    bool m_batchFlush = false;
    bool m_replaceAll = false;
    bool m_keepAll = false;
    QString m_answeredName;
    ReplaceAnswer m_answered = ReplaceAnswer::No;
    std::vector<Pending> m_pending;
    qint64 m_pendingBytes = 0;
    std::vector<char> m_buffer;
};

} // namespace

QStringList ListSendablePages(const QString& workFolder)
{
    QDir folder(workFolder);
    folder.setNameFilters({QStringLiteral("*.bmp")}); // QDir matches name filters in any case
    folder.setFilter(QDir::Files | QDir::Hidden);
    folder.setSorting(QDir::NoSort);
    QStringList names = folder.entryList();
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    return names;
}

SendReport SendPages(const QString& workFolder, const QString& importFolder, const SendCallbacks& callbacks)
{
    return Sender(workFolder, callbacks).Run(importFolder);
}

QString PartialFileName(const QString& pageName)
{
    QString name = QStringLiteral(".%1.part").arg(pageName);
    if (QFile::encodeName(name).size() <= kNameMax)
        return name;
    // A page name near the file system's limit: a short hidden name that still belongs to it.
    const QByteArray digest = QCryptographicHash::hash(pageName.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStringLiteral(".inkferry-%1.part").arg(QString::fromLatin1(digest.left(16)));
}
