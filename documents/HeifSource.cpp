// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/HeifSource.h"

#include <QFileInfo>

#include "documents/HeifPicture.h"

DocumentOpening HeifSource::Open(const QString& path)
{
    DocumentOpening opening;
    if (!IsReadableFile(path)) {
        opening.error = DocumentOpenError::CannotOpen;
        opening.message = CannotOpenMessage(path);
        return opening;
    }
    opening.documentPages = 1;
    opening.source.reset(new HeifSource(path));
    return opening;
}

DocumentPage HeifSource::LoadPage(int index, const StopRequest& stop)
{
    DocumentPage result;
    if (index != 0) {
        result.failure = PageFailure::Damaged;
        result.error = QStringLiteral("%1 has no such page.").arg(m_path);
        return result;
    }
    if (stop && stop()) {
        result.failure = PageFailure::Stopped;
        return result;
    }
    const RasterLoadError loaded = LoadHeifFile(m_path, result.picture);
    return loaded == RasterLoadError::None ? std::move(result) : LoadFailurePage(loaded, m_path);
}
