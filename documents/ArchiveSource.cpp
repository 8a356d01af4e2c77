// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/ArchiveSource.h"

#include <QCoreApplication>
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

// A name that climbs out of the archive ("../p1.png"): the mark of an archive made to write
// outside the folder it is unpacked in. Nothing is unpacked here, but such an entry is no page
// of the book, and the report says why it was left out.
bool LeadsOutside(const QString& name)
{
    QString parts = name;
    parts.replace(u'\\', u'/');
    return parts.split(u'/').contains(QStringLiteral(".."));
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

DocumentOpening ArchiveSource::Open(const QString& path, const DocumentOptions& options, ArchiveLimits limits)
{
    DocumentOpening opening;
    std::unique_ptr<ArchiveSource> source(new ArchiveSource(path, limits));
    opening.error = source->m_reader.Open(path, &opening.message);
    if (opening.error != DocumentFailure::None)
        return opening;
    opening.message.clear();

    std::vector<ArchiveEntry> pictures;
    qint64 claimed = 0;
    for (const ArchiveEntry& entry : source->m_reader.Entries()) {
        if (entry.folder)
            continue;
        if (LeadsOutside(entry.name)) {
            source->m_skipped.append(
                QStringLiteral("%1 (its name leads out of the archive)").arg(entry.name));
            continue;
        }
        if (!entry.regularFile || IsHidden(entry.name) || !HasPictureSuffix(entry.name)) {
            source->m_skipped.append(entry.name);
            continue;
        }
        if (entry.encrypted) {
            opening.error = DocumentFailure::Protected;
            opening.message =
                QCoreApplication::translate(
                    "Documents", "%1 is protected by a password; protected archives are not taken in.")
                    .arg(path);
            return opening;
        }
        // Refused whole before anything is made: this is what an archive bomb looks like.
        if (entry.declaredSize > limits.entryBytes) {
            opening.error = DocumentFailure::TooLarge;
            opening.message = QCoreApplication::translate(
                                  "Documents", "%1 is refused: %2 in it unpacks to more than %3 MB.")
                                  .arg(path, entry.name)
                                  .arg(limits.entryBytes / (qint64(1024) * 1024));
            return opening;
        }
        claimed += std::max<qint64>(entry.declaredSize, 0);
        if (claimed > limits.totalBytes) {
            opening.error = DocumentFailure::TooLarge;
            opening.message = QCoreApplication::translate(
                                  "Documents", "%1 is refused: its pictures unpack to more than %2 MB.")
                                  .arg(path)
                                  .arg(limits.totalBytes / (qint64(1024) * 1024));
            return opening;
        }
        pictures.push_back(entry);
    }
    opening.documentPages = int(pictures.size());
    if (pictures.empty()) {
        opening.error = DocumentFailure::NoPages;
        opening.message = QCoreApplication::translate("Documents", "%1 holds no pictures.").arg(path);
        return opening;
    }
    std::stable_sort(pictures.begin(), pictures.end(), [](const ArchiveEntry& a, const ArchiveEntry& b) {
        return NaturalNameLess(a.name, b.name);
    });
    if (options.pages.HighestPage() > int(pictures.size())) {
        opening.error = DocumentFailure::PagesOutside;
        opening.message = PagesOutsideMessage(path, options.pages, int(pictures.size()));
        return opening;
    }
    std::vector<int> reads;
    for (const int index : options.pages.Select(int(pictures.size()))) {
        source->m_pages.push_back(pictures[size_t(index)]);
        reads.push_back(pictures[size_t(index)].ordinal);
    }
    source->m_reader.PlanReads(reads);

    opening.error = DocumentFailure::None;
    opening.source = std::move(source);
    return opening;
}

ArchiveSource::ArchiveSource(QString path, ArchiveLimits limits) : m_path(std::move(path)), m_reader(limits)
{
}

QString ArchiveSource::PageName(int index) const
{
    return index >= 0 && index < PageCount() ? m_pages[size_t(index)].name : QString();
}

DocumentPage ArchiveSource::LoadPage(int index, const StopRequest& stop)
{
    return Finish(index, Fetch(index, stop), stop);
}

DocumentSource::Fetched ArchiveSource::Fetch(int index, const StopRequest& stop)
{
    Fetched fetched;
    DocumentPage& failed = fetched.failed;
    if (index < 0 || index >= PageCount()) {
        failed.failure = DocumentFailure::Damaged;
        failed.error = QCoreApplication::translate("Documents", "%1 has no such page.").arg(m_path);
        return fetched;
    }
    const std::lock_guard<std::mutex> lock(m_readLock);
    if (stop && stop()) {
        failed.failure = DocumentFailure::Stopped;
        return fetched;
    }
    failed.failure = m_reader.Read(m_pages[size_t(index)].ordinal, &fetched.bytes, &failed.error);
    return fetched;
}

DocumentPage ArchiveSource::Finish(int index, Fetched fetched, const StopRequest&)
{
    if (fetched.failed.failure != DocumentFailure::None)
        return std::move(fetched.failed);
    DocumentPage result;
    const RasterLoadError loaded = LoadPictureBytes(fetched.bytes, result.picture);
    if (loaded != RasterLoadError::None)
        return LoadFailurePage(
            loaded,
            QCoreApplication::translate("Documents", "%1 in %2").arg(m_pages[size_t(index)].name, m_path));
    return result;
}
