#include "text/TextPaginator.h"

#include <QFile>
#include <QFileInfo>
#include <QGlyphRun>
#include <QPainter>

#include "pagefolder/NextPageWriter.h"
#include "text/IntermediatePng.h"
#include "text/TextDecoding.h"

struct TextPaginator::TextPage {
    Raster raster;
    QPainter painter;
};

TextPaginator::TextPaginator(const PageSettings& settings, WorkFolder& folder, PaginateReport& report)
    : m_settings(settings), m_folder(&folder), m_report(report), m_font(settings.Font),
      m_intermediatePath(folder.FilePath(QString::fromLatin1(kTextPageFileName)))
{
    ChooseDrawing();
}

TextPaginator::TextPaginator(const PageSettings& settings, TextPageHandOver handOver, PaginateReport& report)
    : m_settings(settings), m_handOver(std::move(handOver)), m_report(report), m_font(settings.Font)
{
    ChooseDrawing();
}

void TextPaginator::ChooseDrawing()
{
    // Glyph runs carry no underline or strike-out of their own: draw such fonts per character.
    if (m_font.Font().underline() || m_font.Font().strikeOut())
        m_drawing = Drawing::DrawText;
}

TextPaginator::~TextPaginator()
{
    ReleaseTextPage();
}

void TextPaginator::NewTextPage()
{
    ReleaseTextPage();
    auto page = std::make_unique<TextPage>();
    if (!page->raster.Create(kDevicePageWidth, kDevicePageHeight, 24)) {
        Fail(QStringLiteral("A page image could not be made (out of memory?)."));
        return;
    }
    page->raster.Image().fill(Qt::white);
    page->painter.begin(&page->raster.Image());
    page->painter.setRenderHint(QPainter::TextAntialiasing);
    page->painter.setPen(Qt::black);
    page->painter.setFont(m_font.Font());
    m_page = std::move(page);
}

void TextPaginator::ReleaseTextPage()
{
    m_pendingGlyphs.clear();
    m_pendingPositions.clear();
    if (!m_page)
        return;
    if (m_page->painter.isActive())
        m_page->painter.end();
    m_page.reset();
}

void TextPaginator::DrawCharacter(std::int64_t x, std::int64_t y, QStringView character)
{
    if (!m_page)
        return;
    // Far outside the page nothing can show; keep the coordinates within what QPainter takes.
    const std::int64_t reach = std::int64_t{4} * m_font.Font().pixelSize() + 64;
    if (x >= kDevicePageWidth + reach || x <= -reach || y >= kDevicePageHeight + reach || y <= -reach)
        return;
    const int penX = int(x);
    const int baseline = int(y) + m_font.Ascent();
    const QList<GlyphPiece>* pieces = m_drawing == Drawing::GlyphRuns ? m_font.Glyphs(character) : nullptr;
    if (!pieces) {
        FlushGlyphs(); // keeps the drawing order
        m_page->painter.drawText(QPoint(penX, baseline), character.toString());
        return;
    }
    for (const GlyphPiece& piece : *pieces) {
        if (!(piece.face == m_pendingFace)) {
            FlushGlyphs();
            m_pendingFace = piece.face;
        }
        m_pendingGlyphs.append(piece.glyphs);
        for (const QPointF& offset : piece.offsets)
            m_pendingPositions.append(QPointF(penX + offset.x(), baseline + offset.y()));
    }
}

void TextPaginator::FlushGlyphs()
{
    if (m_pendingGlyphs.isEmpty() || !m_page)
        return;
    QGlyphRun run;
    run.setRawFont(m_pendingFace);
    run.setGlyphIndexes(m_pendingGlyphs);
    run.setPositions(m_pendingPositions);
    m_page->painter.drawGlyphRun(QPointF(0, 0), run);
    m_pendingGlyphs.clear();
    m_pendingPositions.clear();
}

void TextPaginator::SaveTextPage()
{
    if (!m_page || m_stopped)
        return;
    FlushGlyphs();
    m_page->painter.end();
    if (!m_folder) {
        // The taker says why it stopped, if it has a reason to.
        if (!m_handOver(m_page->raster))
            m_stopped = true;
        return;
    }
    QString error;
    if (!SaveIntermediatePng(m_page->raster.Image(), m_intermediatePath, &error)) {
        // Converting whatever "~txt.png" held before would repeat an earlier page: stop instead.
        Fail(QStringLiteral("A page image could not be saved as %1: %2").arg(m_intermediatePath, error));
        return;
    }
    const NextPageOutcome written = ConvertToNextPage(m_intermediatePath, m_settings.Dither, *m_folder);
    if (!written.outcome.Written()) {
        // The layout goes on and the next page tries the same number; one sentence says why.
        if (m_failedPages++ == 0)
            AddError(QStringLiteral("A page could not be written: %1").arg(written.outcome.message));
        return;
    }
    m_report.pagesWritten.append(written.pagePath);
}

const QImage* TextPaginator::PageImage()
{
    FlushGlyphs();
    return m_page ? &m_page->raster.Image() : nullptr;
}

void TextPaginator::Fail(const QString& sentence)
{
    m_stopped = true;
    AddError(sentence);
}

void TextPaginator::AddError(const QString& sentence)
{
    m_report.error += m_report.error.isEmpty() ? sentence : QLatin1Char(' ') + sentence;
}

void TextPaginator::Finish()
{
    ReleaseTextPage();
    if (m_failedPages > 1)
        AddError(QStringLiteral("%1 pages in all could not be written.").arg(m_failedPages));
}

namespace {

// Reads the whole file; false with the sentence in report.error when it cannot be.
bool ReadTextFile(const QString& path, QByteArray& bytes, PaginateReport& report)
{
    QFile file(path);
    if (QFileInfo(path).isDir()) {
        report.error = QStringLiteral("%1 is a folder, not a text file.").arg(path);
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        report.error = QStringLiteral("%1 cannot be opened: %2").arg(path, file.errorString());
        return false;
    }
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        report.error = QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace

bool PaginateTextFile(const QString& path, const PageSettings& settings, WorkFolder& folder,
                      PaginateReport* report)
{
    PaginateReport localReport;
    PaginateReport& out = report ? *report : localReport;
    out = PaginateReport();

    QByteArray bytes;
    if (!ReadTextFile(path, bytes, out))
        return false;
    const QStringList lines = SplitTextLines(DecodeTextBytes(bytes).text);
    bytes = QByteArray();
    {
        TextPaginator paginator(settings, folder, out);
        LayOutLines(lines, LayoutRules::FromSettings(settings), paginator);
        paginator.Finish();
    }
    QFile::remove(folder.FilePath(QString::fromLatin1(kTextPageFileName)));
    return true;
}

bool PaginateTextFile(const QString& path, const PageSettings& settings, const TextPageHandOver& handOver,
                      PaginateReport* report)
{
    PaginateReport localReport;
    PaginateReport& out = report ? *report : localReport;
    out = PaginateReport();

    QByteArray bytes;
    if (!ReadTextFile(path, bytes, out))
        return false;
    const QStringList lines = SplitTextLines(DecodeTextBytes(bytes).text);
    bytes = QByteArray();
    TextPaginator paginator(settings, handOver, out);
    LayOutLines(lines, LayoutRules::FromSettings(settings), paginator);
    paginator.Finish();
    return true;
}
