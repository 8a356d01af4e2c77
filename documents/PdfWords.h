// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ReadPdfWords: the words of a PDF's pages as poppler finds them, with their boxes, for
// ReflowPdfText.
//
// The document is read through file's descriptor (OpenedFile.h), so that PdfSource::Open can take
// the same file afterwards to draw the pages without text, and neither reads another file put in
// its place. pages selects the pages as PdfSource selects them, in the document's order. Nothing
// when poppler cannot read the file, it is locked, the selection names a page beyond its last, or
// stop answers true (stop is asked between pages and while a page's text is taken); PdfSource::Open
// then says what is wrong. A page whose text takes longer than budget to find gives no words.

#include <chrono>
#include <optional>
#include <vector>

#include "documents/DocumentSource.h"
#include "documents/OpenedFile.h"
#include "documents/PageRanges.h"
#include "documents/PdfTextReflow.h"

std::optional<std::vector<PdfPageWords>> ReadPdfWords(const OpenedFile& file, const PageRanges& pages,
                                                      std::chrono::milliseconds budget,
                                                      const StopRequest& stop = {});
