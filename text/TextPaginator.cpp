// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TextPaginator.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGlyphRun>
#include <QPainter>
#include <algorithm>
#include <new>

#include "fileio/ErrorText.h"
#include "fileio/SourceFile.h"
#include "text/AozoraText.h"
#include "text/TextDecoding.h"
#include "text/TextLayout.h"

// Turns text into page images: the layout calls a paginator back to begin a page, place characters
// or vertical pieces on it and hand it over. Glyphs of one face collect in a pending run, which is
// flushed before anything is drawn by another route, before a page is handed over and before its
// image is looked at. A page that cannot be made or a taker that refuses sets one stop flag, which
// the layout can ask for. The functions at the end read and decode a file, split it into lines and
// run the layout over them.
struct TextPaginator::TextPage {
    Raster raster;
    // Declared after the raster so that it is destroyed first: a painter must not outlive the
    // image it paints on.
    QPainter painter;
};

// The report is held by reference and must outlive the paginator. The drawing mode is chosen once
// the font exists; SetDrawing can still change it afterwards.
TextPaginator::TextPaginator(const PageSettings& settings, TextPageHandOver handOver, PaginateReport& report)
    : m_handOver(std::move(handOver)), m_report(report), m_font(settings.Font)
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
    // Releasing is not saving: a page that was not handed over before this call is lost with its
    // pending glyphs.
    ReleaseTextPage();
    // Built aside and stored only when ready, so after a failure m_page is null and the drawing
    // and saving calls do nothing.
    auto page = std::make_unique<TextPage>();
    if (!page->raster.Create(kDevicePageWidth, kDevicePageHeight, 24)) {
        Fail(QCoreApplication::translate("Text", "A page image could not be made (out of memory?)."));
        return;
    }
    page->raster.Image().fill(Qt::white);
    page->painter.begin(&page->raster.Image());
    page->painter.setRenderHint(QPainter::TextAntialiasing);
    page->painter.setPen(Qt::black);
    page->painter.setFont(m_font.Font());
    // Only the pointer moves; the page stays at its address, so the painter's link to the image
    // remains valid.
    m_page = std::move(page);
}

void TextPaginator::ReleaseTextPage()
{
    // These glyphs belong to the page being dropped; left in place they would appear on the next
    // one.
    m_pendingGlyphs.clear();
    m_pendingPositions.clear();
    if (!m_page)
        return;
    // A page that was handed over arrives here with its painter already ended.
    if (m_page->painter.isActive())
        m_page->painter.end();
    m_page.reset();
}

bool TextPaginator::FarOutside(std::int64_t x, std::int64_t y) const
{
    // Far outside the page nothing can show; keep the coordinates within what QPainter takes.
    const std::int64_t reach = std::int64_t{4} * m_font.Font().pixelSize() + 64;
    // With a 20 pixel font reach is 4 * 20 + 64 = 144, so on the 600 wide page x passes from -143
    // to 743.
    return x >= kDevicePageWidth + reach || x <= -reach || y >= kDevicePageHeight + reach || y <= -reach;
}

void TextPaginator::DrawCharacter(std::int64_t x, std::int64_t y, QStringView character)
{
    if (!m_page || FarOutside(x, y))
        return;
    // FarOutside has bounded both 64-bit coordinates, so narrowing them to int loses nothing.
    const int penX = int(x);
    const int baseline = int(y) + m_font.Ascent();
    // Null, whether from the drawing mode or from the font, sends the character to drawText below.
    const QList<GlyphPiece>* pieces = m_drawing == Drawing::GlyphRuns ? m_font.Glyphs(character) : nullptr;
    if (!pieces) {
        FlushGlyphs(); // keeps the drawing order
        m_page->painter.drawText(QPoint(penX, baseline), character.toString());
        return;
    }
    for (const GlyphPiece& piece : *pieces) {
        // A glyph run holds a single face, so a change of face closes the batch; a character made
        // of two faces ends up in two runs.
        if (!(piece.face == m_pendingFace)) {
            FlushGlyphs();
            m_pendingFace = piece.face;
        }
        m_pendingGlyphs.append(piece.glyphs);
        // Positions are stored absolute on the page, because FlushGlyphs draws the run from (0,
        // 0).
        for (const QPointF& offset : piece.offsets)
            m_pendingPositions.append(QPointF(penX + offset.x(), baseline + offset.y()));
    }
}

// Shares the batch of DrawCharacter, so vertical forms and ordinary glyphs of one face go out
// together in drawing order. The position already includes the baseline.
void TextPaginator::QueueGlyph(const QRawFont& face, quint32 glyph, QPointF position)
{
    if (!(face == m_pendingFace)) {
        FlushGlyphs();
        m_pendingFace = face;
    }
    m_pendingGlyphs.append(glyph);
    m_pendingPositions.append(position);
}

namespace {

// Takes exactly one character, either one unit or a surrogate pair; DrawPiece has turned empty
// text away before this is reached.
char32_t CodePointOf(QStringView character)
{
    return character.size() == 2 ? QChar::surrogateToUcs4(character.at(0), character.at(1))
                                 : char32_t(character.at(0).unicode());
}

QString StringOf(char32_t character)
{
    return QString::fromUcs4(&character, 1);
}

} // namespace

void TextPaginator::DrawPiece(std::int64_t x, std::int64_t y, QStringView text, PieceKind kind)
{
    // The page check also serves DrawTurned, which uses m_page without a test of its own.
    if (!m_page || text.isEmpty() || FarOutside(x, y))
        return;
    const int cell = int(m_font.CellHeight());
    switch (kind) {
    case PieceKind::Tab:
        return;
    case PieceKind::Upright:
        DrawUpright(x, y, text);
        return;
    case PieceKind::UprightPair: {
        // Side by side, the pair centred across the column.
        const QStringView first = text.first(1);
        const QStringView second = text.sliced(1);
        // In a cell of 20, two digits 9 wide make 18 and start 1 in from the left. Two of 12 make
        // 24 and start at -2, spilling over both sides alike.
        const int width = Measure(first) + (second.isEmpty() ? 0 : Measure(second));
        const std::int64_t left = x + (cell - width) / 2;
        DrawCharacter(left, y, first);
        if (!second.isEmpty())
            DrawCharacter(left + Measure(first), y, second);
        return;
    }
    case PieceKind::Turned:
        // The character's top faces the column's right edge; its advance runs down the column.
        DrawTurned(double(x) + cell / 2.0, double(y) + Measure(text) / 2.0, text);
        return;
    }
}

bool TextPaginator::HasGlyphs(QStringView character)
{
    const QList<GlyphPiece>* pieces = m_font.Glyphs(character);
    if (!pieces || pieces->isEmpty())
        return false;
    // Index 0 is a font's missing-glyph entry; one such glyph in any piece means that a box would
    // be drawn.
    for (const GlyphPiece& piece : *pieces)
        if (piece.glyphs.contains(0u))
            return false;
    return true;
}

VerticalGlyphs& TextPaginator::VerticalFormsOf(const QRawFont& face)
{
    for (const std::unique_ptr<VerticalGlyphs>& forms : m_verticalForms)
        if (forms->Face() == face)
            return *forms;
    // VerticalGlyphs gives HarfBuzz the address of its own face, so it must not move. Held by
    // pointer, it stays put when the vector grows, and references returned earlier remain valid.
    m_verticalForms.push_back(std::make_unique<VerticalGlyphs>(face));
    return *m_verticalForms.back();
}

// Tries its means in order and stops at the first that applies: the font's own vertical form, the
// Unicode presentation form, a move to the upper right, a quarter turn, and last the plain glyph.
void TextPaginator::DrawUpright(std::int64_t x, std::int64_t y, QStringView character)
{
    const int cell = int(m_font.CellHeight());
    const char32_t codePoint = CodePointOf(character);
    // Centred across the column: a full-width character fills it, a narrow one stands mid-way.
    const std::int64_t left = x + (cell - Measure(character)) / 2;
    // The vertical form of the face that draws the character (the font's, or the fallback's
    // that stands in for it), drawn where its horizontal glyph would be.
    const QList<GlyphPiece>* pieces = m_font.Glyphs(character);
    if (m_fontVerticalForms && pieces && pieces->size() == 1 && pieces->first().glyphs.size() == 1) {
        const GlyphPiece& piece = pieces->first();
        if (const quint32 glyph = VerticalFormsOf(piece.face).VerticalGlyph(codePoint)) {
            // value(0) yields a zero offset should the list be empty.
            const QPointF offset = piece.offsets.value(0);
            QueueGlyph(piece.face, glyph,
                       QPointF(double(left) + offset.x(), double(y + m_font.Ascent()) + offset.y()));
            return;
        }
    }
    const char32_t form = VerticalPresentationForm(codePoint);
    const QString formText = form != 0 ? StringOf(form) : QString();
    // 、 and 。 have presentation forms too, but are moved to the upper right below instead. The
    // glyph test keeps a missing-glyph box off the page.
    if (form != 0 && !IsUpperRightInVertical(codePoint) && HasGlyphs(formText)) {
        DrawCharacter(x + (cell - Measure(formText)) / 2, y, formText);
        return;
    }
    if (IsUpperRightInVertical(codePoint)) {
        // From the lower left of the cell to its upper right, keeping the margins it had there.
        const QRect ink = QFontMetrics(m_font.Font()).tightBoundingRect(character.toString());
        // The ink rectangle is relative to pen and baseline; these lines make it relative to the
        // cell. The + 1 turns QRect's inclusive right and bottom into exclusive edges.
        const std::int64_t inkLeft = left - x + ink.left();
        const std::int64_t inkRight = left - x + ink.right() + 1;
        const std::int64_t inkTop = m_font.Ascent() + ink.top();
        const std::int64_t inkBottom = m_font.Ascent() + ink.bottom() + 1;
        // With cell 20 and ink from 2 to 7 across and 13 to 18 down, dx = (20 - 2) - 7 = 11 and dy
        // = (20 - 18) - 13 = -11. The ink then spans 13 to 18 across and 2 to 7 down, so the left
        // margin has become the right one and the bottom margin the top one.
        const std::int64_t dx = (cell - inkLeft) - inkRight;
        const std::int64_t dy = (cell - inkBottom) - inkTop;
        DrawCharacter(left + dx, y + dy, character);
        return;
    }
    // Brackets and dashes that have a presentation form get this far only when no glyph was found
    // for it; ー has none and relies on the turn whenever the font's own form is not used.
    if (IsRotatedWithoutVerticalForm(codePoint)) {
        DrawTurned(double(x) + cell / 2.0, double(y) + cell / 2.0, character);
        return;
    }
    DrawCharacter(left, y, character);
}

void TextPaginator::DrawTurned(double centreX, double centreY, QStringView character)
{
    FlushGlyphs(); // keeps the drawing order
    QPainter& painter = m_page->painter;
    // Without the save and restore the turn would carry over to whatever is drawn next on this
    // page.
    painter.save();
    painter.translate(centreX, centreY);
    painter.rotate(90);
    const double advance = Measure(character);
    // After the turn x runs down the page and y runs to the left, so going back half the advance
    // and half the cell height centres the character on the turning point.
    painter.drawText(QPointF(-advance / 2.0, -m_font.CellHeight() / 2.0 + m_font.Ascent()),
                     character.toString());
    painter.restore();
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
    // m_pendingFace is kept, so further glyphs of the same face start a new batch without another
    // flush.
    m_pendingGlyphs.clear();
    m_pendingPositions.clear();
}

void TextPaginator::SaveTextPage()
{
    // Once stopped, nothing more reaches the taker, even if the layout still asks for a save.
    if (!m_page || m_stopped)
        return;
    FlushGlyphs();
    // Painting must be finished before the taker reads the pixels. The page itself stays until it
    // is released.
    m_page->painter.end();
    // The taker says why it stopped, if it has a reason to.
    if (!m_handOver(m_page->raster))
        m_stopped = true;
}

// The pointer dies with the page. After SaveTextPage nothing is pending, so the flush leaves the
// ended painter alone.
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
}

namespace {

QString TooLargeSentence(const QString& path)
{
    return QCoreApplication::translate("Text", "%1 is too large: text files up to %2 MB are laid out.")
        .arg(path)
        .arg(kMaxTextFileBytes / (qint64(1024) * 1024));
}

// Reads the whole file; false with the sentence in report.error when it cannot be. Only a regular
// file is opened (a pipe would block, a device never end), of at most kMaxTextFileBytes; the file
// may grow meanwhile, so no more than that is read.
bool ReadTextFile(const QString& path, QByteArray& bytes, PaginateReport& report)
{
    SourceFile file;
    switch (OpenSourceFile(path, file, kMaxTextFileBytes, &report.error)) {
    case SourceOpen::Opened:
        break;
    case SourceOpen::Folder:
        report.error = QCoreApplication::translate("Text", "%1 is a folder, not a text file.").arg(path);
        return false;
    case SourceOpen::TooLarge:
        report.error = TooLargeSentence(path);
        return false;
    // No sentence is set here: report.error was passed to OpenSourceFile, and whatever it left
    // there stands.
    case SourceOpen::Missing:
    case SourceOpen::NotRegular:
    case SourceOpen::CannotOpen:
        return false;
    }
    // In pieces: asking for the whole cap at once would reserve all of it, whatever the file's size.
    constexpr qint64 kPieceBytes = qint64(1) << 20;
    bytes.clear();
    bytes.reserve(std::min(file.size(), kMaxTextFileBytes) + 1);
    // Reads up to one byte past the cap, which tells a file of exactly the cap from one that grew
    // beyond it.
    while (bytes.size() <= kMaxTextFileBytes) {
        const QByteArray piece = file.read(std::min(kPieceBytes, kMaxTextFileBytes + 1 - bytes.size()));
        // Empty at the end of the file and also on a read error; the check after the loop tells
        // them apart.
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    if (file.error() != QFileDevice::NoError) {
        report.error =
            QCoreApplication::translate("Text", "%1 cannot be read: %2").arg(path, file.errorString());
        return false;
    }
    if (bytes.size() > kMaxTextFileBytes) {
        report.error = TooLargeSentence(path);
        return false;
    }
    return true;
}

// The file's size decides how much is allocated (its bytes, the decoded text, the lines, the
// layout): running out of memory refuses this file instead of ending the program.
template <typename LayOut>
bool ReadAndLayOut(const QString& path, const QString& encodingName, PaginateReport& out, LayOut layOut)
{
    try {
        QByteArray bytes;
        if (!ReadTextFile(path, bytes, out))
            return false;
        DecodedText decoded = DecodeTextBytes(bytes, encodingName);
        // Frees the raw bytes before the text is split, as the decoded text is freed before the
        // layout, to keep the memory peak down.
        bytes = QByteArray();
        if (decoded.doubtful && encodingName.isEmpty())
            out.guessedEncoding = TextEncodingName(decoded);
        const QStringList lines = SplitTextLines(decoded.text);
        decoded = DecodedText();
        layOut(lines);
    } catch (const std::bad_alloc&) {
        // Unwinding has already freed the bytes, text and lines, which leaves room to build the
        // message.
        const QString sentence = TooLargeForMemoryMessage(path);
        out.error += out.error.isEmpty() ? sentence : QLatin1Char(' ') + sentence;
        return false;
    }
    // Also reached when a page could not be made or the taker stopped the layout; a failed page
    // shows only in the report.
    return true;
}

} // namespace

namespace {

bool AnyAozoraMarkup(const QStringList& lines)
{
    return std::any_of(lines.cbegin(), lines.cend(),
                       [](const QString& line) { return HasAozoraMarkup(line); });
}

} // namespace

void PaginateTextFlow(const TextFlow& flow, const PageSettings& settings, const TextOptions& options,
                      const TextPageHandOver& handOver, PaginateReport& report)
{
    TextPaginator paginator(settings, handOver, report);
    LayOutFlow(flow, LayoutRules::FromSettings(settings), options, paginator);
    paginator.Finish();
}

bool PaginateTextFile(const QString& path, const PageSettings& settings, const TextPageHandOver& handOver,
                      PaginateReport* report, const QString& encodingName, const TextOptions& options)
{
    PaginateReport localReport;
    // Lets the rest write to out without a null test; without a report the caller has only the
    // return value.
    PaginateReport& out = report ? *report : localReport;
    // Errors are appended to what is there, so leftovers of an earlier call must go first.
    out = PaginateReport();
    return ReadAndLayOut(path, encodingName, out, [&](const QStringList& lines) {
        // On skips the scan, Auto looks for the first line with markup, and otherwise the lines
        // become a flow without page breaks.
        const bool aozora = options.aozora == AozoraMode::On ||
                            (options.aozora == AozoraMode::Auto && AnyAozoraMarkup(lines));
        const TextFlow flow = aozora ? ReadAozoraText(lines, options.ruby) : TextFlow{lines, {}};
        PaginateTextFlow(flow, settings, options, handOver, out);
    });
}
