// SPDX-License-Identifier: GPL-3.0-or-later
#include "pagefolder/PageReorder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStringList>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "fileio/ErrorText.h"
#include "fileio/UniqueFd.h"
#include "fileio/WholeFileReplacement.h"
#include "fileio/WriteAll.h"
#include "i18n/SystemErrorText.h"
#include "pagefolder/PageListing.h"
#include "pagefolder/WorkFolder.h"

namespace {

// How long a reorder waits for another one of the same folder, in steps of kLockStepMs.
constexpr int kLockSteps = 100;
constexpr int kLockStepMs = 20;
// A journal larger than this is no journal of ours (100000 names take about 1.5 MB).
constexpr qint64 kJournalLimit = qint64(32) * 1024 * 1024;
// How often the spare number is chosen again when another writer takes it first.
constexpr int kSpareAttempts = 8;

const QString kJournalName = QStringLiteral(".inkferry-reorder");

// The exclusive lock of one folder's reorders: a flock on the folder itself, so no file of ours
// stands in the folder for it.
class FolderLock {
public:
    explicit FolderLock(const QString& folder)
        : m_fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (!m_fd.IsOpen()) {
            m_error = errno;
            return;
        }
        for (int step = 0; step < kLockSteps; ++step) {
            if (RetryOnInterrupt([&] { return ::flock(m_fd.Get(), LOCK_EX | LOCK_NB); }) == 0) {
                m_held = true;
                return;
            }
            if (errno != EWOULDBLOCK) {
                m_error = errno;
                return;
            }
            QThread::msleep(kLockStepMs);
        }
        m_error = EWOULDBLOCK;
    }

    bool Held() const { return m_held; }
    bool Busy() const { return m_error == EWOULDBLOCK; }
    int Error() const { return m_error; }
    int Fd() const { return m_fd.Get(); }

private:
    UniqueFd m_fd; // closing it releases the lock
    bool m_held = false;
    int m_error = 0;
};

// What identifies the moving page across renames.
struct FileId {
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FileId&) const = default;
};

std::optional<FileId> IdOf(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileId{quint64(info.st_dev), quint64(info.st_ino)};
}

bool Exists(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// The journal: the spare name, the moving page's identity and the names in hand-on order.
struct Journal {
    QString spare;
    QStringList chain; // chain[0] is the moving page's old name, chain.last() its new one
    FileId moving;
};

// The renames of a move, in order: chain[0] to the spare, each next name onto the one before it,
// the spare onto the last name.
struct Rename {
    QString from;
    QString to;
};

std::vector<Rename> StepsOf(const Journal& journal)
{
    std::vector<Rename> steps;
    steps.push_back({journal.chain.first(), journal.spare});
    for (qsizetype i = 1; i < journal.chain.size(); ++i)
        steps.push_back({journal.chain[i], journal.chain[i - 1]});
    steps.push_back({journal.spare, journal.chain.last()});
    return steps;
}

// A name the journal may use: a plain page-file name directly in the folder.
bool IsPlainPageName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0)) &&
           name != QStringLiteral(".") && name != QStringLiteral("..") &&
           name.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive);
}

QByteArray JournalBytes(const Journal& journal)
{
    QJsonObject object;
    object[QStringLiteral("version")] = 1;
    object[QStringLiteral("spare")] = journal.spare;
    object[QStringLiteral("chain")] = QJsonArray::fromStringList(journal.chain);
    // As text: JSON numbers are doubles and would round a 64-bit inode.
    object[QStringLiteral("device")] = QString::number(journal.moving.device);
    object[QStringLiteral("inode")] = QString::number(journal.moving.inode);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The journal read back, or nothing when it is not one of ours that this folder can use.
std::optional<Journal> ParseJournal(const QByteArray& bytes)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    if (object.value(QStringLiteral("version")).toInt() != 1)
        return std::nullopt;
    Journal journal;
    journal.spare = object.value(QStringLiteral("spare")).toString();
    bool deviceOk = false;
    bool inodeOk = false;
    journal.moving.device = object.value(QStringLiteral("device")).toString().toULongLong(&deviceOk);
    journal.moving.inode = object.value(QStringLiteral("inode")).toString().toULongLong(&inodeOk);
    if (!deviceOk || !inodeOk || !IsPlainPageName(journal.spare))
        return std::nullopt;
    QSet<QString> seen{journal.spare};
    for (const QJsonValue value : object.value(QStringLiteral("chain")).toArray()) {
        const QString name = value.toString();
        if (!IsPlainPageName(name) || seen.contains(name))
            return std::nullopt;
        seen.insert(name);
        journal.chain.append(name);
    }
    if (journal.chain.size() < 2)
        return std::nullopt;
    return journal;
}

// Renames from onto to, never replacing a file that stands at to. errno on failure, EEXIST when
// to is taken.
int RenameNoReplace(const QString& folder, const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(folder + QLatin1Char('/') + from);
    const QByteArray target = QFile::encodeName(folder + QLatin1Char('/') + to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP && errno != EOPNOTSUPP)
        return errno;
    // A file system without the no-replace rename: a look, then a plain rename, never a hard
    // link (a crash between link and unlink would leave the page under two names).
    if (::access(target.constData(), F_OK) == 0 || errno != ENOENT)
        return EEXIST;
    return ::rename(source.constData(), target.constData()) == 0 ? 0 : errno;
}

void SyncFolder(int folderFd)
{
    RetryOnInterrupt([&] { return ::fsync(folderFd); });
}

QString JournalPath(const QString& folder)
{
    return folder + QLatin1Char('/') + kJournalName;
}

bool RemoveJournal(const QString& folder, int folderFd)
{
    const bool removed = ::unlink(QFile::encodeName(JournalPath(folder)).constData()) == 0 || errno == ENOENT;
    SyncFolder(folderFd);
    return removed;
}

// Runs steps[first...] in order. Returns the index of the step that failed (with its errno), or
// steps.size() when all were done. seam (when set) may stop the run as a crash would.
struct StepsRun {
    std::size_t stoppedAt = 0;
    int error = 0;
    bool crashed = false;
};

StepsRun RunSteps(const QString& folder, const std::vector<Rename>& steps, std::size_t first,
                  const ReorderCrashSeam& seam)
{
    StepsRun run;
    for (std::size_t i = first; i < steps.size(); ++i) {
        if (seam && !seam(int(i))) {
            run.stoppedAt = i;
            run.crashed = true;
            return run;
        }
        if (const int error = RenameNoReplace(folder, steps[i].from, steps[i].to)) {
            run.stoppedAt = i;
            run.error = error;
            return run;
        }
    }
    run.stoppedAt = steps.size();
    return run;
}

// How many steps of journal are done, judged by the one name missing of the spare and the chain;
// nothing when the folder no longer fits the journal. 0 also stands for "all done" when the
// moving page already sits under its new name (*allDone is set then).
std::optional<std::size_t> StepsDone(const QString& folder, const Journal& journal, bool* allDone)
{
    *allDone = false;
    const auto path = [&](const QString& name) { return folder + QLatin1Char('/') + name; };
    std::vector<qsizetype> missing;
    if (!Exists(path(journal.spare)))
        missing.push_back(-1);
    for (qsizetype i = 0; i < journal.chain.size(); ++i) {
        if (!Exists(path(journal.chain[i])))
            missing.push_back(i);
    }
    if (missing.size() != 1)
        return std::nullopt;
    if (missing.front() == -1) {
        // Not begun, or ended: the moving page tells which.
        if (IdOf(path(journal.chain.first())) == journal.moving)
            return std::size_t(0);
        if (IdOf(path(journal.chain.last())) == journal.moving) {
            *allDone = true;
            return std::size_t(0);
        }
        return std::nullopt;
    }
    // The moving page waits under the spare name until the last step.
    if (IdOf(path(journal.spare)) != journal.moving)
        return std::nullopt;
    // chain[j] missing: the rename that freed it (step j) was the last one done.
    return std::size_t(missing.front()) + 1;
}

RecoveryOutcome RecoverLocked(const QString& folder, int folderFd)
{
    QFile file(JournalPath(folder));
    if (!file.exists())
        return {RecoveryResult::NothingToDo, {}};
    std::optional<Journal> journal;
    if (file.open(QIODevice::ReadOnly) && file.size() <= kJournalLimit)
        journal = ParseJournal(file.readAll());
    file.close();
    if (!journal) {
        RemoveJournal(folder, folderFd);
        return {
            RecoveryResult::Dropped,
            QCoreApplication::translate(
                "PageFolder", "The reorder journal in %1 could not be read; the pages were left as they are.")
                .arg(folder)};
    }
    bool allDone = false;
    const std::optional<std::size_t> done = StepsDone(folder, *journal, &allDone);
    if (!done) {
        RemoveJournal(folder, folderFd);
        return {RecoveryResult::Dropped,
                QCoreApplication::translate(
                    "PageFolder", "The pages of %1 were changed after a reorder was interrupted; they were "
                                  "left as they are.")
                    .arg(folder)};
    }
    if (allDone || *done == 0) {
        RemoveJournal(folder, folderFd);
        return {allDone ? RecoveryResult::Finished : RecoveryResult::Dropped, {}};
    }
    const std::vector<Rename> steps = StepsOf(*journal);
    const StepsRun run = RunSteps(folder, steps, *done, {});
    if (run.stoppedAt < steps.size()) {
        return {
            RecoveryResult::Failed,
            QCoreApplication::translate("PageFolder", "An interrupted reorder in %1 cannot be finished: %2 "
                                                      "cannot be renamed to %3: %4.")
                .arg(folder, steps[run.stoppedAt].from, steps[run.stoppedAt].to, SystemErrorText(run.error))};
    }
    SyncFolder(folderFd);
    RemoveJournal(folder, folderFd);
    return {RecoveryResult::Finished, {}};
}

QString LockFailure(const QString& folder, const FolderLock& lock)
{
    if (lock.Busy())
        return QCoreApplication::translate("PageFolder", "Another reorder of %1 is running.").arg(folder);
    return CannotOpenMessage(folder, SystemErrorText(lock.Error()));
}

} // namespace

QString ReorderJournalName()
{
    return kJournalName;
}

RecoveryOutcome RecoverPageReorder(const QString& workFolder)
{
    if (workFolder.isEmpty() || !QFileInfo::exists(JournalPath(workFolder)))
        return {RecoveryResult::NothingToDo, {}};
    const FolderLock lock(workFolder);
    if (!lock.Held()) {
        return {lock.Busy() ? RecoveryResult::Busy : RecoveryResult::Failed, LockFailure(workFolder, lock)};
    }
    return RecoverLocked(workFolder, lock.Fd());
}

ReorderOutcome MovePage(const QString& workFolder, int from, int to, const ReorderCrashSeam& seam)
{
    if (workFolder.isEmpty())
        return {ReorderResult::NoSuchPlace,
                {},
                QCoreApplication::translate("PageFolder", "No work folder was given.")};
    const FolderLock lock(workFolder);
    if (!lock.Held())
        return {lock.Busy() ? ReorderResult::Busy : ReorderResult::Failed, {}, LockFailure(workFolder, lock)};
    // An earlier move that was cut off comes first: the places below are those after it.
    const RecoveryOutcome recovery = RecoverLocked(workFolder, lock.Fd());
    if (recovery.result == RecoveryResult::Failed)
        return {ReorderResult::Failed, {}, recovery.error};

    const PageListing listing = ListPages(workFolder);
    const int count = int(listing.names.size());
    if (from < 0 || from >= count || to < 0 || to >= count) {
        return {ReorderResult::NoSuchPlace,
                {},
                QCoreApplication::translate("PageFolder",
                                            "The work folder holds %1 page(s); there is no page %2.")
                    .arg(count)
                    .arg((from < 0 || from >= count ? from : to) + 1)};
    }
    if (from == to)
        return {ReorderResult::Unchanged, listing.names[to], {}};

    Journal journal;
    const int step = from < to ? 1 : -1;
    for (int place = from; place != to + step; place += step)
        journal.chain.append(listing.names[place]);
    const auto path = [&](const QString& name) { return workFolder + QLatin1Char('/') + name; };
    const std::optional<FileId> moving = IdOf(path(journal.chain.first()));
    if (!moving) {
        return {ReorderResult::Failed,
                {},
                CannotReadMessage(path(journal.chain.first()), SystemErrorText(errno))};
    }
    journal.moving = *moving;

    // The spare is a page number after the last, so that even a crash in the middle leaves the
    // moving page under a page name, listed and sent like the others.
    WorkFolder numbering(workFolder, listing.pageCounter);
    for (int attempt = 0; attempt < kSpareAttempts; ++attempt) {
        const PageSlot spare = numbering.NextPage();
        if (spare.number == 0) {
            return {ReorderResult::Failed,
                    {},
                    QCoreApplication::translate("PageFolder",
                                                "No page number is left in %1 to move a page through.")
                        .arg(workFolder)};
        }
        journal.spare = QFileInfo(spare.path).fileName();
        QString reason;
        if (!ReplaceFileWhole(JournalPath(workFolder), JournalBytes(journal), &reason)) {
            return {
                ReorderResult::Failed,
                {},
                QCoreApplication::translate("PageFolder", "The reorder journal cannot be written in %1: %2.")
                    .arg(workFolder, reason)};
        }
        SyncFolder(lock.Fd());

        const std::vector<Rename> steps = StepsOf(journal);
        const StepsRun run = RunSteps(workFolder, steps, 0, seam);
        if (run.crashed)
            return {ReorderResult::Failed,
                    {},
                    QCoreApplication::translate("PageFolder", "The move was stopped.")};
        if (run.stoppedAt == steps.size()) {
            SyncFolder(lock.Fd());
            RemoveJournal(workFolder, lock.Fd());
            return {ReorderResult::Moved, journal.chain.last(), {}};
        }
        if (run.stoppedAt == 0 && run.error == EEXIST) {
            // Another writer took the spare number first: nothing is renamed, try the next one.
            numbering.SetPageCounter(spare.number);
            RemoveJournal(workFolder, lock.Fd());
            continue;
        }
        const QString failure =
            QCoreApplication::translate("PageFolder", "%1 cannot be renamed to %2: %3.")
                .arg(steps[run.stoppedAt].from, steps[run.stoppedAt].to, SystemErrorText(run.error));
        // Undo what was done, newest first; each name it goes back to was freed by that step.
        std::vector<Rename> undo;
        for (std::size_t i = run.stoppedAt; i-- > 0;)
            undo.push_back({steps[i].to, steps[i].from});
        const StepsRun back = RunSteps(workFolder, undo, 0, {});
        if (back.stoppedAt < undo.size()) {
            return {ReorderResult::Failed,
                    {},
                    failure + QStringLiteral(" Every page still has a page name; the move is finished at the "
                                             "next start.")};
        }
        SyncFolder(lock.Fd());
        RemoveJournal(workFolder, lock.Fd());
        return {ReorderResult::Failed, {}, failure + QStringLiteral(" Nothing was moved.")};
    }
    return {
        ReorderResult::Failed,
        {},
        QCoreApplication::translate("PageFolder", "Other programs kept taking the spare page numbers of %1.")
            .arg(workFolder)};
}
