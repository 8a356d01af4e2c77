/*
 * Words the message for a page selection beyond a document's end, from its path, page count and
 * highest page.
 */
#include "documents/SourceOpening.h"

QString PagesOutsideMessage(const QString& path, const PageRanges& pages, int documentPages)
{
    const QString count =
        documentPages == 1 ? QStringLiteral("1 page") : QStringLiteral("%1 pages").arg(documentPages);
    return QStringLiteral("%1 has %2, so it has no page %3.").arg(path, count).arg(pages.HighestPage());
}
