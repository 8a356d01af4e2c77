// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text PDFs set in columns, made in code for the reflow tests and benchmarks.
//
// The paragraphs flow through the columns of each page, left column first, then onto the next
// page; every line but a paragraph's last is justified to the column's full width, a paragraph's
// first line is indented. A word written with "~" in it (say "recon~struction") is hyphenated
// there ("recon-" ending the line, "struction" beginning the next) when the part before the "~"
// still fits on the line it meets; elsewhere the "~" is left out.

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include "testsupport/DocumentFixtures.h"

struct TextPdfLayout {
    QSizeF page{400, 500}; // points
    int columns = 2;
    QString header; // drawn at the top of every page; "%1" becomes the page's number
    QString title;  // on the first page, centred above the columns
    QStringList paragraphs;
    double typeSize = 10; // points
};

QList<PdfPage> TextPdfPages(const TextPdfLayout& layout);
