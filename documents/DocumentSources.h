// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which files are page sources, and opening one.
//
// By the suffix of the file's name (after its last "."), in any case: "pdf" is a PDF; "cbz",
// "zip", "cbr", "rar", "cb7", "7z" an archive of pictures; "heic", "heif", "avif" a HEIF photo.
// A file with any other name whose first bytes are those of a HEIF photo is one too. Every other
// file is none of these and keeps its route.

#include <QString>

#include "documents/DocumentOpening.h"

enum class DocumentKind { None, Pdf, Archive, Heif };

DocumentKind DocumentKindOf(const QString& path);
// Opens path as a source of the given kind (not None).
DocumentOpening OpenDocumentSource(const QString& path, DocumentKind kind, const DocumentOptions& options);
