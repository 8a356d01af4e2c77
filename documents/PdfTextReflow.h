// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ReflowPdfText: the words of a text PDF's pages into its running text, paragraph by paragraph,
// in reading order, for a text layout to set anew at the device's size.
//
// Each page's words (as poppler finds them, boxes in points) are read in reading order: a region
// of the page is cut down an empty strip between columns where one runs its whole height, else
// across at its empty strips (a title above columns); the pieces are read left column first, top
// to bottom, and within a piece the words of a line left to right. Lines join into paragraphs; a
// paragraph ends at a wider gap than its lines keep, at an indented line, after a line that stops
// well short of its column's right edge, and where the type size changes; otherwise it runs on,
// over a column or a page. A word hyphenated at a line's end is joined again (the hyphen dropped
// when the next line goes on in lower case). Lines at the top or the foot of most pages that read
// the same but for their digits (running headers and footers, page numbers) are left out.
//
// A page without a word (a scan) is a part of its own, to be drawn as a picture in its place; the
// text before and after it are separate parts. Words are joined with a space where the PDF has
// one, and lines of Chinese or Japanese text without one.

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

struct PdfWord {
    QString text;
    QRectF box; // in points, origin at the page's top-left, y downwards
    bool spaceAfter = false;
};

struct PdfPageWords {
    QSizeF size; // the page's size in points
    std::vector<PdfWord> words;
};

// One stretch of the document in reading order: paragraphs of text, or a page without text.
struct ReflowPart {
    QStringList paragraphs;
    int drawnPage = -1; // the index (into the pages given) of a page to draw; -1 for text
    bool IsDrawnPage() const { return drawnPage >= 0; }
};

std::vector<ReflowPart> ReflowPdfText(const std::vector<PdfPageWords>& pages);
