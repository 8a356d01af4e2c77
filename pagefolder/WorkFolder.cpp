// SPDX-License-Identifier: GPL-3.0-or-later
#include "pagefolder/WorkFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <limits>
#include <utility>

WorkFolder::WorkFolder(QString path, std::int32_t pageCounter)
    : m_path(std::move(path)), m_pageCounter(pageCounter)
{
}

QString WorkFolder::DefaultPath()
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QStringLiteral(".");
    return documents + QStringLiteral("/Vellumo");
}

bool WorkFolder::EnsureExists() const
{
    const QFileInfo info(m_path);
    if (info.exists())
        return info.isDir();
    // A fresh account may not have its documents folder yet, so make the parents too.
    return QDir().mkpath(m_path);
}

QString WorkFolder::PagePath(std::int64_t number) const
{
    // The folder goes in as text, never into the format: it may hold a '%'.
    return m_path + QLatin1Char('/') + QString::asprintf("%05lld.bmp", static_cast<long long>(number));
}

PageSlot WorkFolder::NextPage() const
{
    if (m_path.isEmpty())
        return {};
    constexpr std::int64_t last = std::numeric_limits<std::int32_t>::max();
    for (std::int64_t number = std::max<std::int64_t>(std::int64_t(m_pageCounter) + 1, 1); number <= last;
         ++number) {
        QString path = PagePath(number);
        const QFileInfo info(path);
        // A dangling link counts as taken too: writing through it would land somewhere else.
        if (!info.exists() && !info.isSymLink())
            return PageSlot{std::int32_t(number), std::move(path)};
    }
    return {};
}

void WorkFolder::PageWritten(const PageSlot& slot)
{
    if (slot.number > 0)
        m_pageCounter = slot.number;
}

QString WorkFolder::FilePath(const QString& name) const
{
    return m_path + QLatin1Char('/') + name;
}
