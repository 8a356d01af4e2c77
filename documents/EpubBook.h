// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ReadEpub: what an EPUB (2 or 3) gives to read, in its reading order.
//
// The container is read as the archives are (ArchiveReader: in memory, with its limits): the
// package document that META-INF/container.xml names, its spine in order, and each XHTML
// document's text with QXmlStreamReader (no HTML engine). Block elements end paragraphs, <br>
// ends a line, headings begin a new page when asked, ruby is kept as base（reading）or dropped,
// scripts and styles are skipped, entities decoded. A picture that stands on its own in the
// spine (an image item, or a document that shows one picture and no text: a cover) is a part of
// its own. A book whose META-INF/encryption.xml names any content but fonts is protected (DRM)
// and refused; a book that cannot be read whole is refused before anything is given.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "documents/ArchiveReader.h"
#include "documents/DocumentFailure.h"
#include "settings/TextOptions.h"

struct EpubReadOptions {
    bool chapterBreaks = true; // a heading begins a new page
    RubyMode ruby = RubyMode::Keep;
};

// A stretch of text: its lines (paragraphs), and the lines before which a new page begins
// (ascending, without repeats), as the text layout takes them.
struct EpubText {
    QStringList lines;
    std::vector<qsizetype> pageBreaks;

    void BreakPage()
    {
        if (pageBreaks.empty() || pageBreaks.back() != lines.size())
            pageBreaks.push_back(lines.size());
    }
};

// One stretch of the book: text to lay out, or one picture.
struct EpubPart {
    EpubText text;
    QByteArray picture; // the picture's file bytes; empty for text
    QString name;       // the entry the picture is, for reports
    bool IsPicture() const { return !picture.isEmpty(); }
};

struct EpubBook {
    DocumentFailure error = DocumentFailure::None; // CannotOpen, Damaged, Protected or TooLarge
    QString message;                               // one sentence naming the file when error != None
    std::vector<EpubPart> parts;
};

EpubBook ReadEpub(const QString& path, const EpubReadOptions& options = {}, ArchiveLimits limits = {});
