/*
 * Presents a HEIF photo as a document of one page. Open only checks that the path is a readable
 * file and keeps the path; the photo is read and decoded anew by each LoadPage, so a file that has
 * gone or changed since then shows up there as the page's error.
 */
#include "documents/HeifPageSource.h"

#include <QFileInfo>

#include "documents/HeifPicture.h"

SourceOpening HeifPageSource::Open(const QString& path)
{
    SourceOpening opening;
    const QFileInfo info(path);
    if (!info.exists() || info.isDir() || !info.isReadable()) {
        opening.error = SourceOpenError::CannotOpen;
        opening.message = QStringLiteral("Cannot open %1.").arg(path);
        return opening;
    }
    opening.documentPages = 1;
    opening.source.reset(new HeifPageSource(path));
    return opening;
}

SourcePage HeifPageSource::LoadPage(int index, const std::atomic<bool>* cancel)
{
    SourcePage result;
    if (index != 0) {
        result.error = QStringLiteral("%1 has no such page.").arg(m_path);
        return result;
    }
    // Cancelling is looked at only here: once the load has begun, it runs to its end.
    if (cancel && cancel->load(std::memory_order_relaxed)) {
        result.cancelled = true;
        return result;
    }
    // On success the picture is already in result, and error stays as it was.
    switch (LoadHeifFile(m_path, result.picture)) {
    case RasterLoadError::None:
        break;
    case RasterLoadError::CannotOpen:
        result.error = QStringLiteral("Cannot open %1.").arg(m_path);
        break;
    case RasterLoadError::TooLarge:
        result.error =
            QStringLiteral("%1 is too large: pictures up to %2 pixels a side and %3 megapixels are taken.")
                .arg(m_path)
                .arg(kRasterMaxSide)
                .arg(kRasterMaxPixels / 1000000);
        break;
    case RasterLoadError::NotAPicture:
        result.error = QStringLiteral("%1 is not a picture that can be read.").arg(m_path);
        break;
    }
    return result;
}
