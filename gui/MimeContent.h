// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a drop or the clipboard carries, read the way the window routes it:
//   1. local files (text/uri-list with file: URLs), in the order given: taken as a file drop;
//   2. text: laid out as pasted text (paste only);
//   3. an image (application/x-qt-image, or any image/* data Qt can decode): a pasted bitmap.
// File managers put the files' paths in the text as well, so the files are looked at first.

#include <QImage>
#include <QString>
#include <QStringList>

class QMimeData;

enum class MimeKind { Nothing, Files, Text, Image };

struct MimeContent {
    MimeKind kind = MimeKind::Nothing;
    QStringList files; // local paths, for Files
    QString text;      // for Text
    QImage image;      // for Image
};

// A paste: files, then text, then an image.
MimeContent ReadPasted(const QMimeData* data);
// Whether a drop could give something, judged from the formats alone (nothing is decoded).
bool OffersDroppable(const QMimeData* data);
// A drop: files, then an image (a picture dragged from a web browser has no local file);
// dropped text alone is not taken.
MimeContent ReadDropped(const QMimeData* data);
