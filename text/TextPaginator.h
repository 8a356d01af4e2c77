// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PaginateTextFile: a text file in, its pages out as page images, in order.
//
// The file is decoded as TextDecoding.h says and laid out by the rules of TextLayout.h with the
// font, margins, spacing and tab count of the settings, black on a white 600 x 700 page, each
// character drawn with its cell's top-left at the layout position (baseline at y + ascent).
// Every finished page is handed over as a 24-bit raster; what becomes of it (conversion, a page
// number) is the taker's business (intake/FileSources.h).
//
// Only a regular file of at most kMaxTextFileBytes is read. Returns false when the file cannot be
// opened or read, or is too large for the memory available (then no page is handed over), true
// otherwise. Needs a QGuiApplication (fonts).

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "imaging/Raster.h"
#include "settings/PageSettings.h"
#include "settings/TextOptions.h"
#include "text/PageFont.h"
#include "text/TextFlow.h"
#include "text/TextLayout.h"
#include "text/VerticalGlyphs.h"

class QPainter;

// A text file larger than this is refused (a page of text is a few kilobytes).
inline constexpr qint64 kMaxTextFileBytes = qint64(256) * 1024 * 1024;

struct PaginateReport {
    QString error; // what went wrong, one sentence per problem; empty when nothing did
    // The encoding the text was read in when that was only a guess that may be wrong (see
    // TextDecoding.h); empty when the encoding was certain or named.
    QString guessedEncoding;
};

// Takes each finished text page (600 x 700, 24 bits), in order. Returns false to stop the layout
// (no further page is drawn).
using TextPageHandOver = std::function<bool(const Raster& page)>;

// encodingName, when not empty, names the text's encoding (TextEncodingKnown) instead of the
// rules of TextDecoding.h. options read the text as Aozora Bunko markup (AozoraText.h) and set it
// vertically or with line-breaking rules (TextLayout.h); the defaults lay the lines out by the
// settings record alone.
bool PaginateTextFile(const QString& path, const PageSettings& settings, const TextPageHandOver& handOver,
                      PaginateReport* report = nullptr, const QString& encodingName = {},
                      const TextOptions& options = {});

// Lays a text already read (a document's text, with its chapter breaks) out as PaginateTextFile
// lays out a file's lines: options.vertical and options.Kinsoku() apply; aozora and ruby are the
// reader's business. Errors go to report.error.
void PaginateTextFlow(const TextFlow& flow, const PageSettings& settings, const TextOptions& options,
                      const TextPageHandOver& handOver, PaginateReport& report);

// The steps of one call: the page being drawn and its hand-over. Used by PaginateTextFile; public
// so that the drawing can be checked on its own.
class TextPaginator final : public LayoutTarget {
public:
    TextPaginator(const PageSettings& settings, TextPageHandOver handOver, PaginateReport& report);
    ~TextPaginator() override;
    TextPaginator(const TextPaginator&) = delete;
    TextPaginator& operator=(const TextPaginator&) = delete;

    // Releases the page in progress, then begins a white one.
    void NewTextPage() override;
    // Hands the page in progress over.
    void SaveTextPage() override;
    // Ends the page in progress, if any.
    void ReleaseTextPage();
    // Ends the call: releases the page and completes the report.
    void Finish();

    int Measure(QStringView character) override { return m_font.Advance(character); }
    void DrawCharacter(std::int64_t x, std::int64_t y, QStringView character) override;
    // Vertical text (VerticalText.h): upright in the cell at (x, y), lfHeight square; a turned
    // character in the box of its width along the column.
    void DrawPiece(std::int64_t x, std::int64_t y, QStringView text, PieceKind kind) override;
    bool Stopped() const override { return m_stopped; }

    // The page in progress (null when none), with everything drawn so far, for checking.
    const QImage* PageImage();

    // How characters reach the page: glyph runs of the shaped characters, batched per face
    // (the default), or one QPainter::drawText per character. Both give the same pixels.
    enum class Drawing { GlyphRuns, DrawText };
    void SetDrawing(Drawing drawing) { m_drawing = drawing; }
    // Whether vertical text takes the fonts' own vertical forms (the default) or only the
    // stand-ins for a font without them: the Unicode forms, turning, moving to the upper right.
    void SetFontVerticalForms(bool use) { m_fontVerticalForms = use; }
    const PageFont& Font() const { return m_font; }

private:
    struct TextPage;

    // Glyph runs carry no underline or strike-out of their own: such fonts draw per character.
    void ChooseDrawing();
    void Fail(const QString& sentence);
    void AddError(const QString& sentence);
    // Puts the glyphs collected so far onto the page.
    void FlushGlyphs();
    void DrawUpright(std::int64_t x, std::int64_t y, QStringView character);
    VerticalGlyphs& VerticalFormsOf(const QRawFont& face);
    // True when some face has a real glyph for the character (no missing glyph's box).
    bool HasGlyphs(QStringView character);
    // Drawn with the painter turned a quarter turn clockwise about (centreX, centreY), the
    // character's horizontal cell centred there.
    void DrawTurned(double centreX, double centreY, QStringView character);
    // Too far outside the page to show anything (and to be given to QPainter).
    bool FarOutside(std::int64_t x, std::int64_t y) const;
    void QueueGlyph(const QRawFont& face, quint32 glyph, QPointF position);

    TextPageHandOver m_handOver;
    PaginateReport& m_report;
    PageFont m_font;
    std::unique_ptr<TextPage> m_page;
    bool m_stopped = false;
    Drawing m_drawing = Drawing::GlyphRuns;
    bool m_fontVerticalForms = true;
    // Glyphs waiting to be drawn, all from one face, in drawing order.
    QRawFont m_pendingFace;
    QList<quint32> m_pendingGlyphs;
    QList<QPointF> m_pendingPositions;
    // The vertical forms of each face that drew an upright piece of vertical text.
    std::vector<std::unique_ptr<VerticalGlyphs>> m_verticalForms;
};
