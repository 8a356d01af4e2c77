#include "documents/ArchivePageSource.h"

#include <QStringList>
#include <algorithm>

#include "documents/NaturalNameOrder.h"
#include "documents/PictureBytes.h"

namespace {

// Fixed rather than asked of Qt's plugins, so that what an archive gives does not depend on
// the plugins installed; a picture that then cannot be decoded is named in the report.
const QStringList kPictureSuffixes = {
    QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("jpe"),  QStringLiteral("jfif"),
    QStringLiteral("png"),  QStringLiteral("gif"),  QStringLiteral("bmp"),  QStringLiteral("webp"),
    QStringLiteral("tif"),  QStringLiteral("tiff"), QStringLiteral("heic"), QStringLiteral("heif"),
    QStringLiteral("avif"), QStringLiteral("tga"),  QStringLiteral("pbm"),  QStringLiteral("pgm"),
    QStringLiteral("ppm"),
};

bool IsHidden(const QString& name)
{
    QString parts = name;
    parts.replace(u'\\', u'/');
    for (const QString& part : parts.split(u'/', Qt::SkipEmptyParts)) {
        if (part.startsWith(u'.') || part == QLatin1String("__MACOSX"))
            return true;
    }
    return false;
}

QString TooLargeMessage(const QString& name, const QString& path)
{
    return QStringLiteral(
               "%1 in %2 is too large: pictures up to %3 pixels a side and %4 megapixels are taken.")
        .arg(name, path)
        .arg(kRasterMaxSide)
        .arg(kRasterMaxPixels / 1000000);
}

} // namespace

bool HasPictureSuffix(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    if (dot < 0 || dot < slash)
        return false;
    const QString suffix = name.mid(dot + 1).toLower();
    return kPictureSuffixes.contains(suffix);
}

SourceOpening ArchivePageSource::Open(const QString& path, const SourceOptions& options, ArchiveLimits limits)
{
    SourceOpening opening;
    std::unique_ptr<ArchivePageSource> source(new ArchivePageSource(path, limits));
    QString error;
    switch (source->m_reader.Open(path, &error)) {
    case ArchiveError::None:
        break;
    case ArchiveError::CannotOpen:
        opening.error = SourceOpenError::CannotOpen;
        opening.message = error;
        return opening;
    default:
        opening.error = SourceOpenError::Refused;
        opening.message = error;
        return opening;
    }

    opening.error = SourceOpenError::Refused;
    std::vector<ArchiveEntry> pictures;
    qint64 claimed = 0;
    for (const ArchiveEntry& entry : source->m_reader.Entries()) {
        if (entry.folder)
            continue;
        if (!entry.regularFile || IsHidden(entry.name) || !HasPictureSuffix(entry.name)) {
            source->m_skipped.append(entry.name);
            continue;
        }
        if (entry.encrypted) {
            opening.message =
                QStringLiteral("%1 is protected by a password; protected archives are not taken in.")
                    .arg(path);
            return opening;
        }
        // Refused whole before anything is made: this is what an archive bomb looks like.
        if (entry.declaredSize > limits.entryBytes) {
            opening.message = QStringLiteral("%1 is refused: %2 in it unpacks to more than %3 MB.")
                                  .arg(path, entry.name)
                                  .arg(limits.entryBytes / (1024 * 1024));
            return opening;
        }
        claimed += std::max<qint64>(entry.declaredSize, 0);
        if (claimed > limits.totalBytes) {
            opening.message = QStringLiteral("%1 is refused: its pictures unpack to more than %2 MB.")
                                  .arg(path)
                                  .arg(limits.totalBytes / (1024 * 1024));
            return opening;
        }
        pictures.push_back(entry);
    }
    opening.documentPages = int(pictures.size());
    if (pictures.empty()) {
        opening.message = QStringLiteral("%1 holds no pictures.").arg(path);
        return opening;
    }
    std::stable_sort(pictures.begin(), pictures.end(), [](const ArchiveEntry& a, const ArchiveEntry& b) {
        return NaturalNameLess(a.name, b.name);
    });
    if (options.pages.HighestPage() > int(pictures.size())) {
        opening.error = SourceOpenError::PagesOutside;
        opening.message = PagesOutsideMessage(path, options.pages, int(pictures.size()));
        return opening;
    }
    for (const int index : options.pages.Select(int(pictures.size())))
        source->m_pages.push_back(pictures[size_t(index)]);

    opening.error = SourceOpenError::None;
    opening.source = std::move(source);
    return opening;
}

ArchivePageSource::ArchivePageSource(QString path, ArchiveLimits limits)
    : m_path(std::move(path)), m_reader(limits)
{
}

QString ArchivePageSource::PageName(int index) const
{
    return index >= 0 && index < PageCount() ? m_pages[size_t(index)].name : QString();
}

SourcePage ArchivePageSource::LoadPage(int index, const std::atomic<bool>* cancel)
{
    SourcePage result;
    if (index < 0 || index >= PageCount()) {
        result.error = QStringLiteral("%1 has no such page.").arg(m_path);
        return result;
    }
    const ArchiveEntry& entry = m_pages[size_t(index)];
    QByteArray bytes;
    {
        const std::lock_guard<std::mutex> lock(m_readLock);
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            result.cancelled = true;
            return result;
        }
        if (m_reader.Read(entry.ordinal, &bytes, &result.error) != ArchiveError::None)
            return result;
    }
    switch (LoadPictureBytes(bytes, result.picture)) {
    case RasterLoadError::None:
        break;
    case RasterLoadError::TooLarge:
        result.error = TooLargeMessage(entry.name, m_path);
        break;
    case RasterLoadError::CannotOpen:
    case RasterLoadError::NotAPicture:
        result.error = QStringLiteral("%1 in %2 is not a picture that can be read.").arg(entry.name, m_path);
        break;
    }
    return result;
}
