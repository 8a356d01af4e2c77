// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// DocumentFailure: why a document gave no pages, or a page of it no picture; the documents' one
// vocabulary, whoever says it: opening a source (DocumentOpening), a page (DocumentPage), the
// archive reader and the EPUB reader beneath them. A page whose picture no decoder took carries
// the picture's own reason (imaging/RasterLoadError.h) beside this one; everything else here is
// the documents' own.

enum class DocumentFailure {
    None,
    CannotOpen,     // missing, unreadable, or a folder
    Damaged,        // not of its kind, or its data is broken
    Protected,      // a password or DRM: a locked PDF, an archive's entry, a protected EPUB
    TooLarge,       // beyond the unpacking limits (an archive bomb), or a page too slow to draw
    NoPages,        // no pages, or no pictures
    PagesOutside,   // the page selection names pages the document does not have
    PictureRefused, // a page's picture gave no raster: DocumentPage::pictureError says why
    Stopped,        // the caller asked to stop
};
