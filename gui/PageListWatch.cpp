// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/PageListWatch.h"

#include <QDateTime>
#include <QFileInfo>

QStringList PageStamp(const QString& folder, const QStringList& names)
{
    QStringList stamp;
    stamp.reserve(names.size());
    for (const QString& name : names) {
        const QFileInfo page(folder + QLatin1Char('/') + name);
        stamp << QStringLiteral("%1 %2 %3")
                     .arg(name)
                     .arg(page.size())
                     .arg(page.lastModified().toMSecsSinceEpoch());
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
