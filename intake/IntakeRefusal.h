// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Why a dropped item gave no page, or not all of its pages: the intake's one vocabulary, a reason
// a report can group by, beside the sentence (IntakeEntry::error) that names the file and says
// what happened. The failures of the levels below (a picture's, the converter's, a document's)
// are told in it here, in one place; the intake adds only its own (no extension, a folder, a
// page that could not be written, a stop).

#include <QString>

#include "convert/PageConverter.h"
#include "documents/DocumentFailure.h"
#include "imaging/RasterLoadError.h"

enum class IntakeRefusal {
    None,        // every page it holds was written
    NotAPicture, // no decoder takes it
    Damaged,     // a decoder takes it, but its data is broken or ends early
    TooLarge,    // beyond the decode limits, or beyond the memory available
    NoExtension, // the path has no "." at all, so it is not taken in
    Folder,      // a folder where a file was expected
    CannotRead,  // missing, or it cannot be opened or read
    CannotWrite, // a page could not be written into the work folder (disk full, no number left)
    Protected,   // a document or archive protected by a password
    NoPages,     // a document or archive with no page to give, or none of the pages asked for
    Stopped,     // the batch was cancelled before all of its pages were made
};

// The reason for a converter's outcome; sourcePath tells a folder from a file that cannot be read.
IntakeRefusal RefusalOf(const ConvertOutcome& outcome, const QString& sourcePath);
// The reason for a document that could not be opened, or a page of it that could not be made;
// path tells a folder from a file, picture is the page's pictureError.
IntakeRefusal RefusalOf(DocumentFailure failure, const QString& path,
                        RasterLoadError picture = RasterLoadError::None);
