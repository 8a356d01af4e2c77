// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/PageListWatch.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

QStringList PageStamp(const QString& folder, const QStringList& names)
{
    QStringList stamp;
    stamp.reserve(names.size());
    // The file's own numbers: a local time for each page would read the time zone each time.
    const QByteArray base = QFile::encodeName(folder) + '/';
    QByteArray path;
    for (const QString& name : names) {
        path = base + QFile::encodeName(name);
        struct stat status {};
        if (::stat(path.constData(), &status) != 0) {
            stamp << name;
            continue;
        }
        stamp << name + QLatin1Char(' ') + QString::number(status.st_size) + QLatin1Char(' ') +
                     QString::number(status.st_mtim.tv_sec) + QLatin1Char('.') +
                     QString::number(status.st_mtim.tv_nsec);
    }
    return stamp;
}

PageListWatch::PageListWatch(QObject* parent) : QObject(parent)
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(kQuietMilliseconds);
    connect(&m_quiet, &QTimer::timeout, this, [this] {
        // Watched again when it was removed and made anew meanwhile.
        if (!m_watcher.directories().contains(m_folder) && QFileInfo(m_folder).isDir())
            m_watcher.addPath(m_folder);
        emit Changed();
    });
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &PageListWatch::Touched);
}

void PageListWatch::Watch(const QString& folder)
{
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    m_folder = folder;
    if (!folder.isEmpty())
        m_watcher.addPath(folder);
}

void PageListWatch::Touched()
{
    m_quiet.start(); // restarted by every change: one signal for the whole burst
}
