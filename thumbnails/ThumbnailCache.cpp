// SPDX-License-Identifier: GPL-3.0-or-later
#include "thumbnails/ThumbnailCache.h"

#include <QFile>

#include <sys/stat.h>

namespace {

// Keeps thumbnails in a list ordered by last use, with a hash from page path to list position and
// a running total of image bytes. Insertion and removal change all three together, and eviction
// works from the back of the list.
std::int64_t Nanoseconds(const timespec& time)
{
    return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// Counted by its pixels: a null image (no thumbnail) costs nothing beyond its entry.
qsizetype ImageBytes(const QImage& image)
{
    return image.sizeInBytes();
}

} // namespace

PageFileStamp StampOfPageFile(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        // The default size of -1 matches no file that can be read.
        return {};
    }
    return {static_cast<std::uint64_t>(status.st_ino), static_cast<std::int64_t>(status.st_size),
            Nanoseconds(status.st_mtim)};
}

ThumbnailCache::ThumbnailCache(qsizetype budgetBytes) : m_budget(budgetBytes)
{
}

std::optional<QImage> ThumbnailCache::Find(const ThumbnailKey& key)
{
    const auto found = m_byPath.constFind(key.path);
    // An entry with an outdated key is left in place; the next Insert for its path replaces it.
    if (found == m_byPath.constEnd() || !((*found)->key == key)) {
        return std::nullopt;
    }
    // Splicing relinks the node without copying it, so the iterators in m_byPath stay valid.
    m_entries.splice(m_entries.begin(), m_entries, *found);
    return m_entries.front().image;
}

void ThumbnailCache::Insert(const ThumbnailKey& key, const QImage& image)
{
    if (const auto found = m_byPath.constFind(key.path); found != m_byPath.constEnd()) {
        Remove(*found);
    }
    m_entries.push_front({key, image});
    m_byPath.insert(key.path, m_entries.begin());
    m_bytes += ImageBytes(image);
    while (m_bytes > m_budget && m_entries.size() > 1) {
        Remove(std::prev(m_entries.end()));
    }
}

void ThumbnailCache::Clear()
{
    m_entries.clear();
    m_byPath.clear();
    m_bytes = 0;
}

void ThumbnailCache::Remove(Entries::iterator entry)
{
    // The entry's image and path are read before erase destroys them.
    m_bytes -= ImageBytes(entry->image);
    m_byPath.remove(entry->key.path);
    m_entries.erase(entry);
}
