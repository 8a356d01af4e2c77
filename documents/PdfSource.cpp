// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/PdfSource.h"

#include <QCoreApplication>

#include <chrono>
#include <cmath>
#include <poppler-qt6.h>

#include "documents/FittedSize.h"
#include "documents/MarginTrim.h"
#include "documents/PopplerMessages.h"

namespace {

constexpr double kPointsPerInch = 72.0;

// Trimming draws the content at the size it fits to; a speck on a large page would be drawn at
// tens of thousands of dots per inch, which costs as much time as the drawing's area grows. The
// content is magnified at most this many times over the whole page's drawing.
constexpr double kMaxTrimZoom = 4.0;

// What poppler's abort callback asks, for one page: the caller's stop and the page's deadline.
struct PageDrawing {
    const StopRequest* stop = nullptr;
    std::chrono::steady_clock::time_point deadline;
    bool timedOut = false;
    bool stopped = false; // once said, said on every later call: a failed read must stay failed
    unsigned asked = 0;   // calls so far: the stop and the clock are asked on every kAskEvery-th
};

// Poppler asks every few operators and on every read, thousands of times a page; the caller's
// stop (a lock) and the clock asked each time showed as several per cent of a page's drawing.
constexpr unsigned kAskEvery = 16;

// Poppler asks this now and then while it draws; closure carries the PageDrawing's address.
bool StopRequested(const QVariant& closure)
{
    // Poppler's callback takes a QVariant only, so the address travels as a number.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    auto* drawing = reinterpret_cast<PageDrawing*>(quintptr(closure.toULongLong()));
    if (!drawing)
        return false;
    if (drawing->stopped || drawing->timedOut)
        return true;
    if (drawing->asked++ % kAskEvery != 0)
        return false;
    if (drawing->stop && *drawing->stop && (*drawing->stop)()) {
        drawing->stopped = true;
        return true;
    }
    if (std::chrono::steady_clock::now() < drawing->deadline)
        return false;
    drawing->timedOut = true;
    return true;
}

// The pixels a point becomes when a box of width x height is drawn at its fitted size.
double FittedScale(const QSizeF& size)
{
    const QSize fitted = FittedSize(size.width(), size.height());
    return std::min(fitted.width() / size.width(), fitted.height() / size.height());
}

// box grown about its centre, within the page, until drawing it at its fitted size magnifies no
// more than kMaxTrimZoom times over the whole page at its fitted size.
QRectF WithinTrimZoom(const QRectF& box, const QSizeF& page)
{
    const double zoom = FittedScale(box.size()) / FittedScale(page);
    if (!(zoom > kMaxTrimZoom))
        return box;
    const double grow = zoom / kMaxTrimZoom;
    QRectF grown(0, 0, std::min(page.width(), box.width() * grow),
                 std::min(page.height(), box.height() * grow));
    grown.moveCenter(box.center());
    grown.moveLeft(std::clamp(grown.left(), 0.0, page.width() - grown.width()));
    grown.moveTop(std::clamp(grown.top(), 0.0, page.height() - grown.height()));
    return FittedScale(grown.size()) / FittedScale(page) > kMaxTrimZoom * 1.0001 ? QRectF(QPointF(0, 0), page)
                                                                                 : grown;
}

bool HasArea(const QSizeF& size)
{
    return std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() > 0 &&
           size.height() > 0;
}

// Draws the part box (in points) of page at exactly size pixels; null when drawing failed or was
// cancelled.
QImage DrawAt(const Poppler::Page& page, const QRectF& box, const QSize& size, PageDrawing& drawing)
{
    const double xres = kPointsPerInch * size.width() / box.width();
    const double yres = kPointsPerInch * size.height() / box.height();
    const int x = int(std::lround(box.left() * xres / kPointsPerInch));
    const int y = int(std::lround(box.top() * yres / kPointsPerInch));
    QImage image =
        page.renderToImage(xres, yres, x, y, size.width(), size.height(), Poppler::Page::Rotate0, nullptr,
                           nullptr, StopRequested, QVariant::fromValue(qulonglong(quintptr(&drawing))));
    if (image.isNull() || image.size() != size)
        return {};
    if (image.format() != QImage::Format_RGB32)
        image.convertTo(QImage::Format_RGB32);
    return image;
}

QImage DrawFitted(const Poppler::Page& page, const QRectF& box, PageDrawing& drawing)
{
    return DrawAt(page, box, FittedSize(box.width(), box.height()), drawing);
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

// A poppler document with the device it reads the opened file through.
struct PdfSource::Reader {
    explicit Reader(int fd) : device(fd) {}
    PositionalFileDevice device;
    std::unique_ptr<Poppler::Document> document; // null when poppler could not read the file
};

std::unique_ptr<PdfSource::Reader> PdfSource::LoadReader(const OpenedFile& file)
{
    QuietPoppler();
    auto reader = std::make_unique<Reader>(file.Descriptor());
    reader->document = Poppler::Document::load(&reader->device);
    Poppler::Document* document = reader->document.get();
    if (!document || document->isLocked())
        return reader;
    document->setPaperColor(Qt::white);
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    return reader;
}

DocumentOpening PdfSource::Open(const QString& path, const DocumentOptions& options)
{
    DocumentOpening opening;
    std::unique_ptr<OpenedFile> file = OpenedFile::Open(path, &opening.message);
    if (!file) {
        opening.error = DocumentFailure::CannotOpen;
        return opening;
    }
    return Open(std::move(file), options);
}

DocumentOpening PdfSource::Open(std::unique_ptr<OpenedFile> file, const DocumentOptions& options)
{
    DocumentOpening opening;
    const QString path = file->Path();
    std::unique_ptr<Reader> reader = LoadReader(*file);
    Poppler::Document* document = reader->document.get();
    opening.error = DocumentFailure::Damaged;
    if (!document) {
        opening.message =
            QCoreApplication::translate("Documents", "%1 is damaged or is no PDF; nothing was taken from it.")
                .arg(path);
        return opening;
    }
    // A locked document is asked nothing more: poppler cannot even count its pages.
    if (document->isLocked()) {
        opening.error = DocumentFailure::Protected;
        opening.message = QCoreApplication::translate(
                              "Documents", "%1 is protected by a password; protected PDFs are not taken in.")
                              .arg(path);
        return opening;
    }
    const int count = document->numPages();
    opening.documentPages = std::max(count, 0);
    if (count <= 0) {
        opening.error = DocumentFailure::NoPages;
        opening.message = QCoreApplication::translate("Documents", "%1 holds no pages.").arg(path);
        return opening;
    }
    // Every page is looked at before any is made, so a damaged file gives nothing at all.
    for (int i = 0; i < count; ++i) {
        const std::unique_ptr<Poppler::Page> page = document->page(i);
        if (!page || !HasArea(page->pageSizeF())) {
            opening.message =
                QCoreApplication::translate(
                    "Documents", "%1 is damaged (page %2 cannot be read); nothing was taken from it.")
                    .arg(path)
                    .arg(i + 1);
            return opening;
        }
    }
    if (options.pages.HighestPage() > count) {
        opening.error = DocumentFailure::PagesOutside;
        opening.message = PagesOutsideMessage(path, options.pages, count);
        return opening;
    }
    if (!file->Unchanged()) {
        opening.message = ChangedWhileReadMessage(path);
        return opening;
    }

    std::unique_ptr<PdfSource> source(new PdfSource(std::move(file), options, options.pages.Select(count)));
    source->GiveBack(std::move(reader));
    opening.error = DocumentFailure::None;
    opening.source = std::move(source);
    return opening;
}

PdfSource::PdfSource(std::unique_ptr<OpenedFile> file, const DocumentOptions& options, QList<int> pages)
    : m_file(std::move(file)), m_path(m_file->Path()), m_trimMargins(options.trimMargins),
      m_spreadHalves(options.spreadHalves), m_pageTimeBudget(options.pageTimeBudget),
      m_pages(std::move(pages))
{
}

PdfSource::~PdfSource() = default;

QString PdfSource::PageName(int index) const
{
    return QStringLiteral("page %1").arg(m_pages.value(index) + 1);
}

std::unique_ptr<PdfSource::Reader> PdfSource::TakeReader()
{
    {
        const std::lock_guard<std::mutex> lock(m_idleLock);
        if (!m_idle.empty()) {
            std::unique_ptr<Reader> reader = std::move(m_idle.back());
            m_idle.pop_back();
            return reader;
        }
    }
    // Another thread is drawing with each document opened so far: this one gets its own.
    std::unique_ptr<Reader> reader = LoadReader(*m_file);
    if (!reader->document || reader->document->isLocked())
        return nullptr;
    return reader;
}

void PdfSource::GiveBack(std::unique_ptr<Reader> reader)
{
    const std::lock_guard<std::mutex> lock(m_idleLock);
    m_idle.push_back(std::move(reader));
}

DocumentPage PdfSource::LoadPage(int index, const StopRequest& stop)
{
    DocumentPage result;
    const auto stopping = [&stop] { return stop && stop(); };
    if (index < 0 || index >= PageCount()) {
        result.failure = DocumentFailure::Damaged;
        result.error = QCoreApplication::translate("Documents", "%1 has no such page.").arg(m_path);
        return result;
    }
    if (stopping()) {
        result.failure = DocumentFailure::Stopped;
        return result;
    }
    // Checked before and after: a page drawn while the file was rewritten may hold parts of both.
    const auto changed = [this, &result] {
        if (m_file->Unchanged())
            return false;
        result.failure = DocumentFailure::Damaged;
        result.error = ChangedWhileReadMessage(m_path);
        return true;
    };
    if (changed())
        return result;
    std::unique_ptr<Reader> reader = TakeReader();
    if (!reader) {
        result.failure = DocumentFailure::Damaged;
        result.error = QCoreApplication::translate("Documents", "%1 can no longer be read.").arg(m_path);
        return result;
    }
    QImage image;
    PageDrawing drawing{&stop, std::chrono::steady_clock::now() + m_pageTimeBudget};
    // Poppler asks its abort callback only between the page's own operations, never inside a
    // form it draws: the file's reads then fail instead, so nested forms run out of content.
    reader->device.interrupted = [&drawing] {
        return StopRequested(QVariant::fromValue(qulonglong(quintptr(&drawing))));
    };
    PopplerMessages messages;
    {
        const std::unique_ptr<Poppler::Page> page = reader->document->page(m_pages.at(index));
        const QSizeF size = page ? page->pageSizeF() : QSizeF();
        if (HasArea(size)) {
            const QRectF whole(QPointF(0, 0), size);
            // A double page to be split is drawn for its halves; any other as it is fitted.
            const auto drawnSize = [this](const QRectF& box) {
                return m_spreadHalves && box.width() > box.height()
                           ? HalvesFittedSize(box.width(), box.height())
                           : FittedSize(box.width(), box.height());
            };
            // The margins are found on the page drawn as it is fitted, whatever is made of it.
            image = m_trimMargins ? DrawFitted(*page, whole, drawing)
                                  : DrawAt(*page, whole, drawnSize(whole), drawing);
            if (m_trimMargins && !image.isNull() && !drawing.timedOut) {
                const QRectF box = WithinTrimZoom(KeepOrientation(PageTrimBox(size, image), size), size);
                if (box != whole || drawnSize(box) != image.size())
                    image = DrawAt(*page, box, drawnSize(box), drawing);
            }
        }
    }
    reader->device.interrupted = nullptr;
    // What poppler read while the reads failed may stay in its caches: that document is dropped.
    if (!drawing.timedOut && !stopping())
        GiveBack(std::move(reader));
    if (changed())
        return result;
    if (drawing.timedOut && !stopping()) {
        result.failure = DocumentFailure::TooLarge;
        result.error = PageTooSlowMessage(m_pages.at(index) + 1, m_path, m_pageTimeBudget);
        return result;
    }
    if (image.isNull()) {
        result.failure = stopping() ? DocumentFailure::Stopped : DocumentFailure::Damaged;
        if (result.failure == DocumentFailure::Damaged)
            result.error = QCoreApplication::translate("Documents", "Page %1 of %2 could not be drawn.")
                               .arg(m_pages.at(index) + 1)
                               .arg(m_path);
        return result;
    }
    // What could be drawn is kept; the report says that the page is not whole.
    if (!messages.PictureFault().isEmpty())
        result.error = QStringLiteral("Page %1 of %2 drew with errors: %3, so the page may be incomplete.")
                           .arg(m_pages.at(index) + 1)
                           .arg(m_path, messages.PictureFault());
    result.picture.Image() = std::move(image);
    return result;
}
