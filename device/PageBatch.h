// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PageBatch: the pages written to IMPORT under their temporary names and not yet named.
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
// A batch is at most 128 pages, 16 MB or one second since its first page was written: the window
// stays responsive between batches, on a slow device the flush after a batch stays short, and a
// send that is killed or whose device is pulled keeps the pages finished more than about a
// second before.
//
// A page whose name was free when it was looked up takes it with a rename that never replaces
// (PublishNewFile). A page agreed to replace a file swaps places with it (RENAME_EXCHANGE) and
// removes it only when it is the file seen when the question was asked; when the name has been
// taken meanwhile, or holds another file than that one, the swap is undone and askWhenTaken
// decides. Where the file system cannot swap, a plain rename replaces. Each temporary's flock
// (taken when it was made) is held until the page is named or abandoned, so that another send
// never takes it for a leftover.
//
// The shortcut is taken only where BatchFlushIsSound says so; elsewhere each temporary is
// flushed with its own fdatasync(). When syncfs() reports an error, each temporary of the batch
// is fsync'ed on its still-open descriptor: the kernel reports a write-back error to every
// descriptor opened before it, so this names exactly the pages that failed, and the others are
// known durable.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <vector>

#include <sys/types.h>

#include "device/PageCopier.h"
#include "fileio/UniqueFd.h"

// Which file a name stood for: device and inode.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
};

class PageBatch {
public:
    using Asker = std::function<ReplaceAnswer(const QString& name)>;

    // folder is IMPORT (folderPath its path), open for the life of the batch. Finished pages go
    // into report (copied, kept or failed) and to callbacks.pageCopied. askWhenTaken answers for
    // a page whose free name was taken meanwhile.
    PageBatch(int folder, QByteArray folderPath, SendReport& report, const SendCallbacks& callbacks,
              Asker askWhenTaken);

    // Takes a page whose data has been written to partName; finishes the batch when it is full or
    // due. replacing: the file under the page's name that the user agreed to replace; none when
    // the name was free.
    void Add(const QString& name, const QByteArray& finalName, const QByteArray& partName, UniqueFd file,
             qint64 bytes, std::optional<FileIdentity> replacing);

    bool IsEmpty() const { return m_pending.empty(); }
    // Finishes the batch when its first page has waited its time.
    void FinishIfDue();
    // The answer for a page whose name was taken meanwhile was Cancel.
    bool CancelRequested() const { return m_cancelled; }

    // Makes the batch's temporaries durable, renames them onto their page names and makes the
    // names durable. Pages that fail on the way lose their temporary and are reported.
    void Finish();

    // The device is gone: drops every page of the batch without naming it (its temporary removed
    // where the device still lets us) and returns their names, in order.
    QStringList Drop();

private:
    struct Pending {
        QString name;
        QByteArray finalName;
        QByteArray partName;
        UniqueFd file;
        UniqueFd lock; // the same open file: keeps the flock once file is closed, until naming
        std::optional<FileIdentity> replacing;
    };

    enum class Naming { Named, Kept, Failed };

    qint64 Now() const;
    void FlushEach(int (*flush)(int));
    Naming Name(Pending& pending);
    Naming Replace(Pending& pending);
    Naming PlainReplace(Pending& pending);
    Naming AskWhenTaken(Pending& pending);
    void Abandon(Pending& pending, FailedPage failure);

    int m_folder;
    QByteArray m_folderPath;
    SendReport& m_report;
    const SendCallbacks& m_callbacks;
    Asker m_askWhenTaken;
    bool m_batchFlush;
    bool m_cancelled = false;
    std::vector<Pending> m_pending;
    qint64 m_pendingBytes = 0;
    qint64 m_firstPendingAt = 0;
};
