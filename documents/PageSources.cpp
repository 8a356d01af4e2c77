#include "documents/PageSources.h"

#include <QFileInfo>

#include "documents/ArchivePageSource.h"
#include "documents/HeifPageSource.h"
#include "documents/HeifPicture.h"
#include "documents/PdfPageSource.h"

SourceKind SourceKindOf(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString suffix = dot < 0 ? QString() : name.mid(dot + 1).toLower();
    if (suffix == QLatin1String("pdf"))
        return SourceKind::Pdf;
    for (const char* archive : {"cbz", "zip", "cbr", "rar", "cb7", "7z"}) {
        if (suffix == QLatin1String(archive))
            return SourceKind::Archive;
    }
    for (const char* heif : {"heic", "heif", "avif"}) {
        if (suffix == QLatin1String(heif))
            return SourceKind::Heif;
    }
    return FileLooksLikeHeif(path) ? SourceKind::Heif : SourceKind::None;
}

SourceOpening OpenPageSource(const QString& path, SourceKind kind, const SourceOptions& options)
{
    switch (kind) {
    case SourceKind::Pdf:
        return PdfPageSource::Open(path, options);
    case SourceKind::Archive:
        return ArchivePageSource::Open(path, options);
    case SourceKind::Heif:
        return HeifPageSource::Open(path);
    case SourceKind::None:
        break;
    }
    SourceOpening opening;
    opening.error = SourceOpenError::Refused;
    opening.message = QStringLiteral("%1 is neither a document nor an archive.").arg(path);
    return opening;
}
