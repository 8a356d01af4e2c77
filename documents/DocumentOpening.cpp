// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/DocumentOpening.h"

#include <QCoreApplication>

#include "imaging/RasterLoadError.h"

DocumentPage LoadFailurePage(RasterLoadError error, const QString& name)
{
    DocumentPage page;
    if (error == RasterLoadError::None)
        return page;
    page.failure = DocumentFailure::PictureRefused;
    page.pictureError = error;
    page.error = DescribeLoadError(error, name);
    return page;
}

QString PagesOutsideMessage(const QString& path, const PageRanges& pages, int documentPages)
{
    const QString count = documentPages == 1
                              ? QCoreApplication::translate("Documents", "1 page")
                              : QCoreApplication::translate("Documents", "%1 pages").arg(documentPages);
    return QCoreApplication::translate("Documents", "%1 has %2, so it has no page %3.")
        .arg(path, count)
        .arg(pages.HighestPage());
}

QString PageTooSlowMessage(int page, const QString& path, std::chrono::milliseconds budget)
{
    return QCoreApplication::translate(
               "Documents", "Page %1 of %2 took longer than %3 seconds to draw; it is not taken in.")
        .arg(page)
        .arg(path)
        .arg(QString::number(double(budget.count()) / 1000.0));
}
