// SPDX-License-Identifier: GPL-3.0-or-later
#include "intake/IntakeRefusal.h"

#include <QFileInfo>

namespace {

// Translates the failures of picture loading, conversion and documents into the intake's own
// reasons. The two public overloads switch on their own error type and pass a refused picture on
// to this one, so a picture's error is mapped alike whether it came from a file or a document.
// Several causes may share one reason; the finer difference is left to the sentence beside it.
IntakeRefusal RefusalOf(RasterLoadError error, const QString& sourcePath)
{
    switch (error) {
    case RasterLoadError::None:
        return IntakeRefusal::None;
    case RasterLoadError::CannotOpen:
        // The path is looked at only now, after the failure: a folder gives Folder, while a
        // missing path is no folder and gives CannotRead.
        return QFileInfo(sourcePath).isDir() ? IntakeRefusal::Folder : IntakeRefusal::CannotRead;
    case RasterLoadError::NotAFile:
        return IntakeRefusal::CannotRead;
    case RasterLoadError::NotAPicture:
    case RasterLoadError::NeedsFonts:
        return IntakeRefusal::NotAPicture;
    case RasterLoadError::Damaged:
        return IntakeRefusal::Damaged;
    case RasterLoadError::TooLarge:
    case RasterLoadError::OutOfMemory:
    case RasterLoadError::TooMuchData:
        return IntakeRefusal::TooLarge;
    }
    // Reached only by a value outside the cases; with no default, a compiler can warn when a new
    // enumerator is left out.
    return IntakeRefusal::NotAPicture;
}

} // namespace

IntakeRefusal RefusalOf(const ConvertOutcome& outcome, const QString& sourcePath)
{
    switch (outcome.error) {
    case ConvertError::None:
        return IntakeRefusal::None;
    case ConvertError::PictureRefused:
        // outcome.picture must hold the picture's error here: None would come back as None, as if
        // nothing had been refused.
        return RefusalOf(outcome.picture, sourcePath);
    case ConvertError::CannotDraw:
        return IntakeRefusal::NotAPicture;
    case ConvertError::OutOfMemory:
        return IntakeRefusal::TooLarge;
    case ConvertError::CannotWrite:
        return IntakeRefusal::CannotWrite;
    }
    return IntakeRefusal::NotAPicture;
}

IntakeRefusal RefusalOf(DocumentFailure failure, const QString& path, RasterLoadError picture)
{
    switch (failure) {
    case DocumentFailure::None:
        return IntakeRefusal::None;
    case DocumentFailure::CannotOpen:
        return QFileInfo(path).isDir() ? IntakeRefusal::Folder : IntakeRefusal::CannotRead;
    case DocumentFailure::Damaged:
        return IntakeRefusal::Damaged;
    case DocumentFailure::Protected:
        return IntakeRefusal::Protected;
    case DocumentFailure::TooLarge:
        return IntakeRefusal::TooLarge;
    // A document without pages and a selection outside its pages share one reason.
    case DocumentFailure::NoPages:
    case DocumentFailure::PagesOutside:
        return IntakeRefusal::NoPages;
    case DocumentFailure::PictureRefused:
        // The picture came from the document's own bytes: what cannot be read of it is damage.
        if (picture == RasterLoadError::CannotOpen || picture == RasterLoadError::NotAFile)
            return IntakeRefusal::Damaged;
        // CannotOpen is handled above, so path is never tested for a folder on this way.
        return RefusalOf(picture, path);
    case DocumentFailure::Stopped:
        return IntakeRefusal::Stopped;
    }
    // An unlisted document failure counts as damage, not as NotAPicture as in the other overloads.
    return IntakeRefusal::Damaged;
}
