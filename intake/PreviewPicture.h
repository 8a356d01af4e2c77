// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PreviewPicture: the picture a file gives the live preview of the page processing, routed as
// the intake routes it (IntakeRouting.h): a picture file as loaded, and of a PDF, a picture
// archive or a HEIF photo its last page, drawn as the intake draws it under the options
// (DocumentOptionsFor, documents' defaults otherwise). What the intake lays out as text (a text
// file, an EPUB book) and what it skips give none.
//
// Results, not exceptions: the picture, or a null one and one sentence naming the file that
// says why. May run on any thread; stop, when given, is asked while a document page is drawn.

#include <QString>

#include "documents/DocumentSource.h"
#include "imaging/Raster.h"
#include "settings/ProcessingOptions.h"

struct PreviewPicture {
    Raster picture; // as loaded: colours as stored, upright
    QString error;  // set when picture is null (empty only when stopped)
    // A PDF's page, drawn for the options: under options not DrawnAlike (IntakeRouting.h) it is
    // to be loaded again. Any other picture serves every option.
    bool drawnForOptions = false;
};

PreviewPicture LoadPreviewPicture(const QString& path, const ProcessingOptions& options,
                                  const StopRequest& stop = {});
