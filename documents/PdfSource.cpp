// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/PdfSource.h"

#include <QFileInfo>
#include <cmath>
#include <poppler-qt6.h>

#include "documents/FittedSize.h"
#include "documents/MarginTrim.h"

namespace {

constexpr double kPointsPerInch = 72.0;

// Poppler reports every oddity of a file on stderr; what matters reaches the user as a result.
void IgnorePopplerMessage(const QString&, const QVariant&)
{
}

void QuietPopplerOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { Poppler::setDebugErrorFunction(IgnorePopplerMessage, QVariant()); });
}

// Poppler asks this now and then while it draws; closure carries the StopRequest's address.
bool StopRequested(const QVariant& closure)
{
    // Poppler's callback takes a QVariant only, so the address travels as a number.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    const auto* stop = reinterpret_cast<const StopRequest*>(quintptr(closure.toULongLong()));
    return stop && *stop && (*stop)();
}

std::unique_ptr<Poppler::Document> LoadDocument(const QString& path)
{
    QuietPopplerOnce();
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document || document->isLocked())
        return document;
    document->setPaperColor(Qt::white);
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    return document;
}

bool HasArea(const QSizeF& size)
{
    return std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() > 0 &&
           size.height() > 0;
}

// Draws the part box (in points) of page at exactly its fitted size; null when drawing failed
// or was cancelled.
QImage DrawFitted(const Poppler::Page& page, const QRectF& box, const StopRequest& stop)
{
    const QSize size = FittedSize(box.width(), box.height());
    const double xres = kPointsPerInch * size.width() / box.width();
    const double yres = kPointsPerInch * size.height() / box.height();
    const int x = int(std::lround(box.left() * xres / kPointsPerInch));
    const int y = int(std::lround(box.top() * yres / kPointsPerInch));
    QImage image =
        page.renderToImage(xres, yres, x, y, size.width(), size.height(), Poppler::Page::Rotate0, nullptr,
                           nullptr, StopRequested, QVariant::fromValue(qulonglong(quintptr(&stop))));
    if (image.isNull() || image.size() != size)
        return {};
    if (image.format() != QImage::Format_RGB32)
        image.convertTo(QImage::Format_RGB32);
    return image;
}

// A trimmed box of a portrait page that came out landscape (or the other way round) is widened
// across, within the page, so that every page of a document keeps the page's own orientation.
QRectF KeepOrientation(const QRectF& box, const QSizeF& page)
{
    const bool pageLandscape = page.width() > page.height();
    QRectF kept = box;
    if (!pageLandscape && box.width() > box.height()) {
        const double height = std::min(page.height(), box.width());
        kept.setTop(box.center().y() - height / 2);
        kept.setHeight(height);
    } else if (pageLandscape && box.width() <= box.height()) {
        const double width = std::min(page.width(), box.height() * 1.01);
        kept.setLeft(box.center().x() - width / 2);
        kept.setWidth(width);
    } else {
        return box;
    }
    // Shifted back inside the page where the widening ran over an edge.
    kept.moveLeft(std::clamp(kept.left(), 0.0, page.width() - kept.width()));
    kept.moveTop(std::clamp(kept.top(), 0.0, page.height() - kept.height()));
    return kept;
}

} // namespace

DocumentOpening PdfSource::Open(const QString& path, const DocumentOptions& options)
{
    DocumentOpening opening;
    if (!IsReadableFile(path)) {
        opening.error = DocumentOpenError::CannotOpen;
        opening.message = CannotOpenMessage(path);
        return opening;
    }
    std::unique_ptr<Poppler::Document> document = LoadDocument(path);
    opening.error = DocumentOpenError::Damaged;
    if (!document) {
        opening.message = QStringLiteral("%1 is damaged or is no PDF; nothing was taken from it.").arg(path);
        return opening;
    }
    // A locked document is asked nothing more: poppler cannot even count its pages.
    if (document->isLocked()) {
        opening.error = DocumentOpenError::Protected;
        opening.message =
            QStringLiteral("%1 is protected by a password; protected PDFs are not taken in.").arg(path);
        return opening;
    }
    const int count = document->numPages();
    opening.documentPages = std::max(count, 0);
    if (count <= 0) {
        opening.error = DocumentOpenError::Empty;
        opening.message = QStringLiteral("%1 holds no pages.").arg(path);
        return opening;
    }
    // Every page is looked at before any is made, so a damaged file gives nothing at all.
    for (int i = 0; i < count; ++i) {
        const std::unique_ptr<Poppler::Page> page = document->page(i);
        if (!page || !HasArea(page->pageSizeF())) {
            opening.message =
                QStringLiteral("%1 is damaged (page %2 cannot be read); nothing was taken from it.")
                    .arg(path)
                    .arg(i + 1);
            return opening;
        }
    }
    if (options.pages.HighestPage() > count) {
        opening.error = DocumentOpenError::PagesOutside;
        opening.message = PagesOutsideMessage(path, options.pages, count);
        return opening;
    }

    std::unique_ptr<PdfSource> source(new PdfSource(path, options.trimMargins, options.pages.Select(count)));
    source->GiveBack(std::move(document));
    opening.error = DocumentOpenError::None;
    opening.source = std::move(source);
    return opening;
}

PdfSource::PdfSource(QString path, bool trimMargins, QList<int> pages)
    : m_path(std::move(path)), m_trimMargins(trimMargins), m_pages(std::move(pages))
{
}

PdfSource::~PdfSource() = default;

QString PdfSource::PageName(int index) const
{
    return QStringLiteral("page %1").arg(m_pages.value(index) + 1);
}

std::unique_ptr<Poppler::Document> PdfSource::TakeDocument()
{
    {
        const std::lock_guard<std::mutex> lock(m_idleLock);
        if (!m_idle.empty()) {
            std::unique_ptr<Poppler::Document> document = std::move(m_idle.back());
            m_idle.pop_back();
            return document;
        }
    }
    // Another thread is drawing with each document opened so far: this one gets its own.
    std::unique_ptr<Poppler::Document> document = LoadDocument(m_path);
    if (document && document->isLocked())
        return nullptr;
    return document;
}

void PdfSource::GiveBack(std::unique_ptr<Poppler::Document> document)
{
    const std::lock_guard<std::mutex> lock(m_idleLock);
    m_idle.push_back(std::move(document));
}

DocumentPage PdfSource::LoadPage(int index, const StopRequest& stop)
{
    DocumentPage result;
    const auto stopping = [&stop] { return stop && stop(); };
    if (index < 0 || index >= PageCount()) {
        result.failure = PageFailure::Damaged;
        result.error = QStringLiteral("%1 has no such page.").arg(m_path);
        return result;
    }
    if (stopping()) {
        result.failure = PageFailure::Stopped;
        return result;
    }
    std::unique_ptr<Poppler::Document> document = TakeDocument();
    if (!document) {
        result.failure = PageFailure::Damaged;
        result.error = QStringLiteral("%1 can no longer be read.").arg(m_path);
        return result;
    }
    QImage image;
    {
        const std::unique_ptr<Poppler::Page> page = document->page(m_pages.at(index));
        const QSizeF size = page ? page->pageSizeF() : QSizeF();
        if (HasArea(size)) {
            const QRectF whole(QPointF(0, 0), size);
            image = DrawFitted(*page, whole, stop);
            if (m_trimMargins && !image.isNull()) {
                const QRectF box =
                    KeepOrientation(TrimmedBox(size, image.width() / size.width(),
                                               image.height() / size.height(), UniformMarginContent(image)),
                                    size);
                if (box != whole)
                    image = DrawFitted(*page, box, stop);
            }
        }
    }
    GiveBack(std::move(document));
    if (image.isNull()) {
        result.failure = stopping() ? PageFailure::Stopped : PageFailure::Damaged;
        if (result.failure == PageFailure::Damaged)
            result.error =
                QStringLiteral("Page %1 of %2 could not be drawn.").arg(m_pages.at(index) + 1).arg(m_path);
        return result;
    }
    result.picture.Image() = std::move(image);
    return result;
}
