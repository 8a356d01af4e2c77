// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/SendFit.h"

#include <QDir>
#include <QFile>
#include <algorithm>

#include <sys/stat.h>
#include <sys/statvfs.h>

namespace {

qint64 RoundUp(qint64 bytes, qint64 unit)
{
    return (bytes + unit - 1) / unit * unit;
}

// The size of the file at path, -1 when there is none (or it is no regular file).
qint64 FileSize(const QByteArray& path)
{
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    return qint64(info.st_size);
}

} // namespace

qint64 AvailableBytes(const QString& path)
{
    struct statvfs volume {};
    if (::statvfs(QFile::encodeName(path).constData(), &volume) != 0)
        return -1;
    const qint64 unit = volume.f_frsize != 0 ? qint64(volume.f_frsize) : qint64(volume.f_bsize);
    return qint64(volume.f_bavail) * unit;
}

SendFit MeasureSendFit(const QString& workFolder, const QStringList& pages, const QString& importFolder)
{
    SendFit fit;
    fit.pages = int(pages.size());
    struct statvfs volume {};
    if (::statvfs(QFile::encodeName(importFolder).constData(), &volume) != 0)
        return fit;
    const qint64 unit =
        std::max<qint64>(1, volume.f_frsize != 0 ? qint64(volume.f_frsize) : qint64(volume.f_bsize));
    fit.measured = true;
    fit.available = qint64(volume.f_bavail) * unit;

    const QDir work(workFolder);
    const QString importPrefix = importFolder + QLatin1Char('/');
    qint64 largest = 0; // the room a replacement's temporary takes beside the old file
    bool replaces = false;
    for (const QString& name : pages) {
        const qint64 size = FileSize(QFile::encodeName(work.filePath(name)));
        if (size < 0)
            continue; // the send will not take it either
        const qint64 room = RoundUp(size, unit);
        const qint64 old = FileSize(QFile::encodeName(importPrefix + name));
        largest = std::max(largest, room);
        if (old >= 0) {
            replaces = true;
            fit.needed += std::max<qint64>(0, room - RoundUp(old, unit));
        } else {
            fit.needed += room;
        }
        // needed only grows: the pages that fit are the first ones.
        if (fit.needed + (replaces ? largest : 0) <= fit.available)
            ++fit.fitting;
    }
    if (replaces)
        fit.needed += largest;
    return fit;
}
