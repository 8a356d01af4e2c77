// SPDX-License-Identifier: GPL-3.0-or-later
#include "pagefolder/NextPageWriter.h"

#include <QCoreApplication>
#include <QFile>

#include <sys/statvfs.h>
#include <utility>

#include "fileio/ErrorText.h"
#include "fileio/NewFileWrite.h"

namespace {

// Free room below which pages are kept in memory until they get their number: far more than the
// pages that can wait at once.
constexpr quint64 kRoomForWritesAhead = quint64(256) << 20;

// What a page written ahead is named after until it has its number.
constexpr const char* kPageWrittenAhead = "page.bmp";

} // namespace

QString UnfinishedPageNames()
{
    return QStringLiteral("(?:page|[0-9]+)\\.bmp");
}

PendingPage PreparePage(const QString& folder, QByteArray bytes)
{
    PendingPage page;
    struct statvfs volume {};
    if (::statvfs(QFile::encodeName(folder).constData(), &volume) == 0 &&
        quint64(volume.f_bavail) * volume.f_frsize >= kRoomForWritesAhead)
        page.file =
            PreparedNewFile::Prepare(folder, QString::fromLatin1(kPageWrittenAhead), bytes, &page.reason);
    else
        page.bytes = std::move(bytes);
    return page;
}

NextPageWrite WriteNextPage(WorkFolder& folder, PendingPage& page)
{
    NextPageWrite result;
    // Another run writing into the same folder may take each number we choose; every name taken
    // is a page of the folder, so the counter moves past it and the next try takes a higher
    // number, until one is ours or none is left.
    for (;;) {
        const PageSlot slot = folder.NextPage();
        if (slot.number == 0) {
            result.error =
                QCoreApplication::translate("PageFolder", "No page number is left in %1.").arg(folder.Path());
            return result;
        }
        if (page.bytes.isEmpty() && !page.file.IsReady()) {
            result.error = CannotWriteMessage(slot.path, page.reason);
            return result;
        }
        const NewFileWrite written = page.bytes.isEmpty()
                                         ? page.file.Publish(slot.path, &result.error)
                                         : WriteNewFile(slot.path, page.bytes, &result.error);
        switch (written) {
        case NewFileWrite::Written:
            folder.PageWritten(slot);
            page.bytes.clear();
            result.pagePath = slot.path;
            result.error.clear();
            return result;
        case NewFileWrite::NameTaken:
            folder.PageWritten(slot);
            continue;
        case NewFileWrite::Failed:
            return result;
        }
    }
}

NextPageWrite WriteNextPage(WorkFolder& folder, const QByteArray& pageBytes)
{
    PendingPage page;
    page.bytes = pageBytes;
    if (pageBytes.isEmpty())
        page.reason = QStringLiteral("the page has no bytes");
    return WriteNextPage(folder, page);
}
