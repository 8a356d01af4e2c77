// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PaginateTextFile: a text file in, as many numbered device pages as the text fills.
//
// The file is decoded as TextDecoding.h says and laid out by the rules of TextLayout.h with the
// font, margins, spacing and tab count of the settings, black on a white 600 x 700 page, each
// character drawn with its cell's top-left at the layout position (baseline at y + ascent).
// Every finished page is saved over one hand-over file of this call in the work folder,
// "~txt.<16 hex digits>.png" (fast PNG; made new, its name used by no other run, so that two runs
// laying out text into one folder never share it), and handed to ConvertToDevicePage under the
// folder's next page name, with the settings' Dither switch; PageCounter rises once per page file
// written. A page the converter refuses takes no number; the layout goes on and the next page
// takes that number. The hand-over file is removed at the end, on every way out.
//
// Only a regular file of at most kMaxTextFileBytes is read. Returns false when the file cannot be
// opened or read, or is too large for the memory available (then no page is made and the counter
// is unchanged), true otherwise. Needs a QGuiApplication (fonts).

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "fileio/TemporaryFile.h"
#include "imaging/Raster.h"
#include "pagefolder/WorkFolder.h"
#include "settings/PageSettings.h"
#include "text/PageFont.h"
#include "text/TextLayout.h"

class QPainter;

// The hand-over file's name: kTextPagePrefix + "." + 16 hex digits + kTextPageSuffix.
inline constexpr const char16_t* kTextPagePrefix = u"~txt";
inline constexpr const char16_t* kTextPageSuffix = u".png";
// The name earlier versions used for every call.
inline constexpr const char* kOlderTextPageFileName = "~txt.png";

// A text file larger than this is refused (a page of text is a few kilobytes).
inline constexpr qint64 kMaxTextFileBytes = qint64(256) * 1024 * 1024;

struct PaginateReport {
    QStringList pagesWritten; // full paths of the page files written, in order
    QString error;            // what went wrong, one sentence per problem; empty when nothing did
    // The encoding the text was read in when that was only a guess that may be wrong (see
    // TextDecoding.h); empty when the encoding was certain or named.
    QString guessedEncoding;
};

bool PaginateTextFile(const QString& path, const PageSettings& settings, WorkFolder& folder,
                      PaginateReport* report = nullptr);

// Takes each finished text page (600 x 700, 24 bits) instead of the work folder: the page is
// neither saved nor converted here. Returns false to stop the layout (no further page is drawn).
using TextPageHandOver = std::function<bool(const Raster& page)>;

// The same layout, every page given to handOver in order; report.pagesWritten stays empty.
// Same results and failures as above for the file itself. encodingName, when not empty, names
// the text's encoding (TextEncodingKnown) instead of the rules of TextDecoding.h.
bool PaginateTextFile(const QString& path, const PageSettings& settings, const TextPageHandOver& handOver,
                      PaginateReport* report = nullptr, const QString& encodingName = {});

// The steps of one call: the page being drawn and its hand-over. Used by PaginateTextFile; public
// so that the drawing can be checked without the converter.
class TextPaginator final : public LayoutTarget {
public:
    TextPaginator(const PageSettings& settings, WorkFolder& folder, PaginateReport& report);
    // Pages go to handOver instead of the hand-over file and the converter.
    TextPaginator(const PageSettings& settings, TextPageHandOver handOver, PaginateReport& report);
    ~TextPaginator() override;
    TextPaginator(const TextPaginator&) = delete;
    TextPaginator& operator=(const TextPaginator&) = delete;

    // Releases the page in progress, then begins a white one.
    void NewTextPage() override;
    // Saves the page in progress to the hand-over file and converts it into the next page file.
    void SaveTextPage() override;
    // Ends the page in progress, if any.
    void ReleaseTextPage();
    // Ends the call: releases the page and completes the report.
    void Finish();

    int Measure(QStringView character) override { return m_font.Advance(character); }
    void DrawCharacter(std::int64_t x, std::int64_t y, QStringView character) override;
    bool Stopped() const override { return m_stopped; }

    // The page in progress (null when none), with everything drawn so far, for checking.
    const QImage* PageImage();

    // How characters reach the page: glyph runs of the shaped characters, batched per face
    // (the default), or one QPainter::drawText per character. Both give the same pixels.
    enum class Drawing { GlyphRuns, DrawText };
    void SetDrawing(Drawing drawing) { m_drawing = drawing; }
    const PageFont& Font() const { return m_font; }

private:
    struct TextPage;

    // Glyph runs carry no underline or strike-out of their own: such fonts draw per character.
    void ChooseDrawing();
    void Fail(const QString& sentence);
    void AddError(const QString& sentence);
    // Puts the glyphs collected so far onto the page.
    void FlushGlyphs();

    const PageSettings& m_settings;
    WorkFolder* m_folder = nullptr; // null when pages go to m_handOver
    TextPageHandOver m_handOver;
    PaginateReport& m_report;
    PageFont m_font;
    TemporaryFile m_intermediate; // made at the first page saved
    std::unique_ptr<TextPage> m_page;
    bool m_stopped = false;
    int m_failedPages = 0;
    Drawing m_drawing = Drawing::GlyphRuns;
    // Glyphs waiting to be drawn, all from one face, in drawing order.
    QRawFont m_pendingFace;
    QList<quint32> m_pendingGlyphs;
    QList<QPointF> m_pendingPositions;
};
