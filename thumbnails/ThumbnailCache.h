// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ThumbnailCache: the thumbnails made lately, kept by page path within a byte budget; the least
// lately used go first when it is exceeded. A thumbnail is found only for the same file (its
// stamp: inode, size and modification time), box and pixel ratio it was made for, so a page
// written anew or renamed onto another's name is made again. A file that gave no thumbnail is
// kept as a null image, so it is not tried again while it stays the same.

#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>
#include <list>
#include <optional>

struct PageFileStamp {
    std::uint64_t inode = 0;
    std::int64_t size = -1;
    std::int64_t modifiedNs = 0;
    bool operator==(const PageFileStamp&) const = default;
};

// The stamp of path now; the default stamp when it cannot be read.
PageFileStamp StampOfPageFile(const QString& path);

struct ThumbnailKey {
    QString path;
    PageFileStamp stamp;
    QSize box;
    qreal ratio = 1.0;
    bool operator==(const ThumbnailKey&) const = default;
};

class ThumbnailCache {
public:
    explicit ThumbnailCache(qsizetype budgetBytes);

    // The thumbnail kept for key (a null image for a file that gave none), now the latest used.
    std::optional<QImage> Find(const ThumbnailKey& key);
    // Keeps image for key, replacing what was kept for its path, then drops the least lately
    // used until the budget holds again (the newest stays even when it alone exceeds it).
    void Insert(const ThumbnailKey& key, const QImage& image);
    void Clear();

    qsizetype Bytes() const { return m_bytes; }
    int Count() const { return static_cast<int>(m_entries.size()); }

private:
    struct Entry {
        ThumbnailKey key;
        QImage image;
    };
    using Entries = std::list<Entry>; // latest used first

    void Remove(Entries::iterator entry);

    qsizetype m_budget;
    qsizetype m_bytes = 0;
    Entries m_entries;
    QHash<QString, Entries::iterator> m_byPath;
};
