// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/HeifSource.h"

#include <QCoreApplication>

#include "documents/HeifPicture.h"

// The file is opened here and stays open in the source, so LoadPage reads this same file even if
// the path later names another one.
DocumentOpening HeifSource::Open(const QString& path)
{
    DocumentOpening opening;
    std::unique_ptr<OpenedFile> file = OpenedFile::Open(path, &opening.message);
    if (!file) {
        opening.error = DocumentFailure::CannotOpen;
        return opening;
    }
    opening.message.clear();
    opening.documentPages = 1;
    opening.source.reset(new HeifSource(std::move(file)));
    return opening;
}

DocumentPage HeifSource::LoadPage(int index, const StopRequest& stop)
{
    DocumentPage result;
    if (index != 0) {
        result.failure = DocumentFailure::Damaged;
        result.error = QCoreApplication::translate("Documents", "%1 has no such page.").arg(m_path);
        return result;
    }
    // An empty stop request is allowed and means that the load is not to be stopped. It is asked
    // once, before the file is read.
    if (stop && stop()) {
        result.failure = DocumentFailure::Stopped;
        return result;
    }
    QByteArray bytes;
    switch (ReadWholeSource(m_file->Descriptor(), m_path, kHeifFileMaxBytes, &bytes, &result.error)) {
    case WholeSourceRead::Read:
        // Asked after the read, so that a change made during it is noticed as well.
        if (m_file->Unchanged())
            break;
        result.failure = DocumentFailure::Damaged;
        result.error = ChangedWhileReadMessage(m_path);
        return result;
    case WholeSourceRead::TooLarge:
        result.failure = DocumentFailure::TooLarge;
        return result;
    case WholeSourceRead::Failed:
    case WholeSourceRead::Changed:
        result.failure = DocumentFailure::Damaged;
        return result;
    }
    const RasterLoadError loaded = LoadHeifBytes(bytes, result.picture);
    // A failure returns a fresh page made from the error code, and result is dropped. The move is
    // needed because a conditional expression would otherwise copy the page.
    return loaded == RasterLoadError::None ? std::move(result) : LoadFailurePage(loaded, m_path);
}
