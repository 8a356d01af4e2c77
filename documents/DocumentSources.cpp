// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/DocumentSources.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "documents/ArchiveSource.h"
#include "documents/HeifPicture.h"
#include "documents/HeifSource.h"
#include "documents/PdfSource.h"

DocumentKind DocumentKindOf(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString suffix = dot < 0 ? QString() : name.mid(dot + 1).toLower();
    if (suffix == QLatin1String("pdf"))
        return DocumentKind::Pdf;
    for (const char* archive : {"cbz", "zip", "cbr", "rar", "cb7", "7z"}) {
        if (suffix == QLatin1String(archive))
            return DocumentKind::Archive;
    }
    for (const char* heif : {"heic", "heif", "avif"}) {
        if (suffix == QLatin1String(heif))
            return DocumentKind::Heif;
    }
    return FileLooksLikeHeif(path) ? DocumentKind::Heif : DocumentKind::None;
}

DocumentOpening OpenDocumentSource(const QString& path, DocumentKind kind, const DocumentOptions& options)
{
    switch (kind) {
    case DocumentKind::Pdf:
        return PdfSource::Open(path, options);
    case DocumentKind::Archive:
        return ArchiveSource::Open(path, options);
    case DocumentKind::Heif:
        return HeifSource::Open(path);
    case DocumentKind::None:
        break;
    }
    DocumentOpening opening;
    opening.error = DocumentFailure::Damaged;
    opening.message =
        QCoreApplication::translate("Documents", "%1 is neither a document nor an archive.").arg(path);
    return opening;
}
