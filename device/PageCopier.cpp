// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/PageCopier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "device/ContentCopy.h"
#include "device/CopyFailures.h"
#include "device/PageBatch.h"
#include "device/SendTemporaries.h"
#include "fileio/ErrorText.h"
#include "fileio/UniqueFd.h"
#include "fileio/WriteAll.h"
#include "i18n/SystemErrorText.h"

// The send itself: each page is looked up in IMPORT (the replace question), copied to its
// temporary name and handed to the batch, which makes it durable and names it (PageBatch.h).

namespace {

class Sender {
public:
    Sender(QString workFolder, const SendCallbacks& callbacks)
        : m_workFolder(std::move(workFolder)), m_callbacks(callbacks), m_tag(NewSendTag())
    {
    }

    SendReport Run(const QString& importFolder)
    {
        const QStringList pages = ListSendablePages(m_workFolder);
        const int total = static_cast<int>(pages.size());
        m_report.total = total;
        if (total == 0) {
            Progress(0, 0, QString());
            return std::move(m_report);
        }
        if (!OpenImport(importFolder)) {
            m_report.notSent = pages;
            Progress(total, total, QString());
            return std::move(m_report);
        }
        // Shared while this send runs; only a send that finds no other one running clears the
        // leftovers, which would otherwise be the other send's pages on their way. The shared
        // lock is waited for: another send may be clearing leftovers for a moment.
        if (::flock(m_folder.Get(), LOCK_EX | LOCK_NB) == 0) {
            RemoveLeftovers();
            RetryOnInterrupt([&] { return ::flock(m_folder.Get(), LOCK_SH); });
        } else if (errno == EWOULDBLOCK) {
            RetryOnInterrupt([&] { return ::flock(m_folder.Get(), LOCK_SH); });
        }
        PageBatch batch(m_folder.Get(), m_importPath, m_report, m_callbacks, [this](const QString& name) {
            return m_callbacks.askReplaceTaken ? m_callbacks.askReplaceTaken(name) : AskTaken(name);
        });
        m_batch = &batch;

        int index = 0;
        bool gone = false;
        for (; index < total; ++index) {
            const QString& name = pages.at(index);
            Progress(index, total, name);
            if ((gone = DeviceGone()))
                break;
            m_failedWhileThere = m_report.failed.size();
            batch.FinishIfDue();
            if (batch.CancelRequested() || (m_callbacks.cancelRequested && m_callbacks.cancelRequested()))
                break;
            if (!TakePage(name))
                break; // cancelled at the replace question
        }
        // Pages already written are finished even when the user cancelled, never when the device
        // has gone: a name given then would be on no device.
        if (!gone && !(gone = DeviceGone()))
            batch.Finish();
        if (gone || (gone = DeviceGone()))
            StopForGoneDevice(batch.Drop(), pages.mid(index));
        m_batch = nullptr;
        if (!gone && index < total) {
            m_report.cancelled = true;
            for (int rest = index; rest < total; ++rest)
                AccountForCancelled(pages.at(rest));
        }
        Progress(total, total, QString());
        return std::move(m_report);
    }

private:
    enum class Step { Done, Cancel, RetryAfterBatch };

    void Progress(int index, int total, const QString& name)
    {
        if (m_callbacks.progress)
            m_callbacks.progress(index, total, name);
    }

    // Opens IMPORT as a folder of the device's root: not through a link, and on the root's own file
    // system, so that a link or a mount planted under that name cannot send the pages elsewhere.
    // False, with the report's stop set, when it cannot be used.
    bool OpenImport(const QString& importFolder)
    {
        const QFileInfo import(importFolder);
        m_importPath = QFile::encodeName(import.absoluteFilePath());
        const QByteArray rootPath = QFile::encodeName(import.absolutePath());
        const QByteArray name = QFile::encodeName(import.fileName());
        const UniqueFd root(::open(rootPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat rootInfo {};
        if (!root.IsOpen() || ::fstat(root.Get(), &rootInfo) != 0)
            return RefuseImport(errno, "open the device");
        m_folder =
            UniqueFd(::openat(root.Get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat importInfo {};
        if (!m_folder.IsOpen()) {
            const int error = errno;
            struct stat link {};
            if (::fstatat(root.Get(), name.constData(), &link, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(link.st_mode))
                return Refuse(
                    SendStop::ImportIsLink, 0,
                    QStringLiteral("IMPORT on the device is a symbolic link; a send does not follow it."));
            return RefuseImport(error, "open IMPORT");
        }
        if (::fstat(m_folder.Get(), &importInfo) != 0)
            return RefuseImport(errno, "open IMPORT");
        if (importInfo.st_dev != rootInfo.st_dev) {
            m_folder.Reset();
            return Refuse(
                SendStop::ImportElsewhere, 0,
                QStringLiteral(
                    "IMPORT is not on the device's own file system (another volume is mounted there)."));
        }
        return true;
    }

    // The device is missing (ENOENT, ENODEV) or IMPORT unusable: the one stop of the send.
    bool RefuseImport(int error, const char* action)
    {
        if (IsGoneError(error))
            return Refuse(SendStop::DeviceGone, error,
                          QStringLiteral("The device is no longer there: %1.").arg(SystemErrorText(error)));
        return Refuse(SendStop::ImportUnusable, error,
                      QStringLiteral("Cannot %1: %2.").arg(QLatin1String(action), SystemErrorText(error)));
    }

    bool Refuse(SendStop stop, int error, const QString& reason)
    {
        m_report.stop = stop;
        m_report.stopError = error;
        m_report.stopReason = reason;
        return false;
    }

    static bool IsGoneError(int error) { return error == ENOENT || error == ENODEV || error == ENXIO; }

    // The first sign that the device has gone: IMPORT's path no longer leads to the folder this
    // send opened (the volume was unmounted, or the device pulled and its mount removed), or that
    // folder no longer answers.
    bool DeviceGone() const
    {
        struct stat held {};
        if (::fstat(m_folder.Get(), &held) != 0)
            return true;
        struct stat named {};
        if (::stat(m_importPath.constData(), &named) != 0)
            return true;
        return !SameFile(held, named);
    }

    // The device is gone: one stop for the send. The pages not taken, those written but not named
    // (dropped), and those that failed to be written since the device was last seen are not sent;
    // a page that failed for a reason of its own, or while the device was still there, stays failed.
    void StopForGoneDevice(const QStringList& dropped, const QStringList& notTaken)
    {
        m_report.stop = SendStop::DeviceGone;
        m_report.stopReason = QStringLiteral("The device went away during the send.");
        QStringList failedWhileGoing;
        QList<FailedPage> kept = m_report.failed.mid(0, m_failedWhileThere);
        for (qsizetype i = m_failedWhileThere; i < m_report.failed.size(); ++i) {
            FailedPage& page = m_report.failed[i];
            if (page.failure == CopyFailure::CannotWrite)
                failedWhileGoing << page.name;
            else
                kept << std::move(page);
        }
        m_report.failed = std::move(kept);
        m_report.notSent = failedWhileGoing + dropped + notTaken;
    }

    // A page the send did not take because it was cancelled: delivered all the same when IMPORT
    // already holds it byte for byte.
    void AccountForCancelled(const QString& name)
    {
        if (HoldsIdenticalCopy(name))
            m_report.identical << name;
        else
            m_report.failed << CancelledPage(name);
    }

    bool HoldsIdenticalCopy(const QString& name)
    {
        const QByteArray fileName = QFile::encodeName(name);
        struct stat onDevice {};
        if (::fstatat(m_folder.Get(), fileName.constData(), &onDevice, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(onDevice.st_mode))
            return false;
        const QByteArray sourcePath = QFile::encodeName(QDir(m_workFolder).filePath(name));
        const UniqueFd source(::open(sourcePath.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat sourceInfo {};
        if (!source.IsOpen() || ::fstat(source.Get(), &sourceInfo) != 0 || !S_ISREG(sourceInfo.st_mode) ||
            sourceInfo.st_size != onDevice.st_size || sourceInfo.st_size > kMaxPageBytes)
            return false;
        const UniqueFd copy(::openat(m_folder.Get(), fileName.constData(),
                                     O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        return copy.IsOpen() && SameContents(source.Get(), copy.Get());
    }

    static bool SameContents(int a, int b)
    {
        constexpr size_t kChunk = size_t(64) << 10;
        std::vector<char> left(kChunk);
        std::vector<char> right(kChunk);
        for (;;) {
            const ssize_t got = ReadFully(a, left.data(), kChunk);
            if (got < 0 || ReadFully(b, right.data(), kChunk) != got)
                return false;
            if (got == 0)
                return true;
            if (std::memcmp(left.data(), right.data(), size_t(got)) != 0)
                return false;
        }
    }

    // Reads up to size bytes, fewer only at the end of the file; -1 on an error.
    static ssize_t ReadFully(int fd, char* data, size_t size)
    {
        size_t done = 0;
        while (done < size) {
            const ssize_t got = RetryOnInterrupt([&] { return ::read(fd, data + done, size - done); });
            if (got < 0)
                return -1;
            if (got == 0)
                break;
            done += size_t(got);
        }
        return ssize_t(done);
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
            m_batch->Finish();
        }
        return true;
    }

    Step TryPage(const QString& name, bool afterBatch)
    {
        const QByteArray finalName = QFile::encodeName(name);
        const QByteArray partName = QFile::encodeName(PartialFileName(name, m_tag));

        bool mayReplace = false;
        struct stat existing {};
        if (::fstatat(m_folder.Get(), finalName.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISDIR(existing.st_mode)) {
                m_report.failed << NameTakenFailure(name);
                return Step::Done;
            }
            // The pages already written are named before the user is asked: an answer may take a
            // while.
            if (!m_replaceAll && !m_keepAll)
                m_batch->Finish();
            switch (Ask(name)) {
            case ReplaceAnswer::Yes:
            case ReplaceAnswer::YesToAll:
                mayReplace = true;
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
        // Opened without waiting: a pipe under a page's name would wait for a writer forever.
        UniqueFd source(RetryOnInterrupt(
            [&] { return ::open(sourcePath.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); }));
        struct stat sourceInfo {};
        if (!source.IsOpen() || ::fstat(source.Get(), &sourceInfo) != 0) {
            if (!afterBatch && !m_batch->IsEmpty() && (errno == EMFILE || errno == ENFILE))
                return Step::RetryAfterBatch;
            m_report.failed << ReadFailure(name, errno);
            return Step::Done;
        }
        // Only a page is sent: a regular file of a page's size. A link to a device under a page's
        // name would stream until the device is full.
        if (const std::optional<FailedPage> refused = NotAPage(name, sourceInfo)) {
            m_report.failed << *refused;
            return Step::Done;
        }

        UniqueFd part = CreatePart(partName);
        if (!part.IsOpen()) {
            const int error = errno;
            if (!afterBatch && !m_batch->IsEmpty() && (error == EEXIST || error == EMFILE || error == ENFILE))
                return Step::RetryAfterBatch;
            m_report.failed << DeviceFailure(name, error, "create the file");
            return Step::Done;
        }

        const ContentCopyError copy = CopyContents(source.Get(), part.Get(), sourceInfo.st_size, m_buffer);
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

        std::optional<FileIdentity> replacing;
        if (mayReplace)
            replacing = FileIdentity{existing.st_dev, existing.st_ino};
        m_batch->Add(name, finalName, partName, std::move(part), sourceInfo.st_size, replacing);
        return Step::Done;
    }

    // Our temporaries in IMPORT, left by a send that was killed or lost its device: hidden regular
    // files named as PartialFileName names them. They were never pages. Called only while no other send holds
    // IMPORT; a temporary whose flock is held all the same (a send that does not lock the folder) stays.
    void RemoveLeftovers()
    {
        DIR* listing = ::fdopendir(::dup(m_folder.Get()));
        if (!listing)
            return;
        while (const dirent* entry = ::readdir(listing)) {
            if (IsSendTemporaryName(QFile::decodeName(entry->d_name)))
                RemoveIfUnheld(entry->d_name);
        }
        ::closedir(listing);
    }

    // Removes name when it is a regular file whose flock nobody holds. The lock is held until the
    // entry is gone, so a send that creates a temporary and then takes its lock (CreatePart)
    // either keeps it or finds it gone and makes another.
    void RemoveIfUnheld(const char* name)
    {
        const UniqueFd file(
            ::openat(m_folder.Get(), name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat opened {};
        if (!file.IsOpen() || ::fstat(file.Get(), &opened) != 0 || !S_ISREG(opened.st_mode))
            return;
        if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
            return; // a live send's page on its way
        struct stat named {};
        if (::fstatat(m_folder.Get(), name, &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(opened, named))
            ::unlinkat(m_folder.Get(), name, 0);
    }

    static bool SameFile(const struct stat& a, const struct stat& b)
    {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    }

    // The page's temporary, new and locked. Fails with EEXIST when the name is taken, which for
    // a name of this send's own tag means a temporary of this batch under a name the device
    // folds into the same one.
    UniqueFd CreatePart(const QByteArray& partName)
    {
        for (int attempt = 0; attempt < 4; ++attempt) {
            UniqueFd part(RetryOnInterrupt([&] {
                return ::openat(m_folder.Get(), partName.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            }));
            if (!part.IsOpen())
                return part;
            // A send clearing leftovers may have opened it before the lock was taken; it holds
            // the lock until it has decided, so the name is looked at once the lock is ours. File
            // systems without flock leave the file unlocked; the folder's lock still keeps other
            // sends from clearing it.
            if (::flock(part.Get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
                RetryOnInterrupt([&] { return ::flock(part.Get(), LOCK_EX); });
            struct stat opened {};
            struct stat named {};
            if (::fstat(part.Get(), &opened) == 0 &&
                ::fstatat(m_folder.Get(), partName.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                SameFile(opened, named))
                return part;
        }
        errno = EBUSY;
        return UniqueFd();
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

    // The question for a name taken since the page was looked up: about another file than any
    // answered for that name, so only an answer "to all" stands for it.
    ReplaceAnswer AskTaken(const QString& name)
    {
        if (m_replaceAll)
            return ReplaceAnswer::Yes;
        if (m_keepAll)
            return ReplaceAnswer::No;
        const ReplaceAnswer answer =
            m_callbacks.askReplace ? m_callbacks.askReplace(name) : ReplaceAnswer::No;
        m_replaceAll = answer == ReplaceAnswer::YesToAll;
        m_keepAll = answer == ReplaceAnswer::NoToAll;
        return answer;
    }

    QString m_workFolder;
    QByteArray m_importPath;
    qsizetype m_failedWhileThere = 0; // failures recorded before the device was last seen present
    const SendCallbacks& m_callbacks;
    SendReport m_report;
    UniqueFd m_folder;
    PageBatch* m_batch = nullptr; // lives in Run while pages are taken
    bool m_replaceAll = false;
    bool m_keepAll = false;
    QString m_answeredName;
    ReplaceAnswer m_answered = ReplaceAnswer::No;
    std::vector<char> m_buffer;
    QString m_tag; // this send's temporaries carry it
};

} // namespace

SendReport SendPages(const QString& workFolder, const QString& importFolder, const SendCallbacks& callbacks)
{
    return Sender(workFolder, callbacks).Run(importFolder);
}
