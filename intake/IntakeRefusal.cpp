// SPDX-License-Identifier: GPL-3.0-or-later
#include "intake/IntakeRefusal.h"

#include <QFileInfo>

namespace {

IntakeRefusal RefusalOf(RasterLoadError error, const QString& sourcePath)
{
    switch (error) {
    case RasterLoadError::None:
        return IntakeRefusal::None;
    case RasterLoadError::CannotOpen:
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
    return IntakeRefusal::NotAPicture;
}

} // namespace

IntakeRefusal RefusalOf(const ConvertOutcome& outcome, const QString& sourcePath)
{
    switch (outcome.error) {
    case ConvertError::None:
        return IntakeRefusal::None;
    case ConvertError::PictureRefused:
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

IntakeRefusal RefusalOf(DocumentOpenError error, const QString& path)
{
    switch (error) {
    case DocumentOpenError::None:
        return IntakeRefusal::None;
    case DocumentOpenError::CannotOpen:
        return QFileInfo(path).isDir() ? IntakeRefusal::Folder : IntakeRefusal::CannotRead;
    case DocumentOpenError::Damaged:
        return IntakeRefusal::Damaged;
    case DocumentOpenError::Protected:
        return IntakeRefusal::Protected;
    case DocumentOpenError::TooLarge:
        return IntakeRefusal::TooLarge;
    case DocumentOpenError::Empty:
    case DocumentOpenError::PagesOutside:
        return IntakeRefusal::NoPages;
    }
    return IntakeRefusal::Damaged;
}

IntakeRefusal RefusalOf(PageFailure failure)
{
    switch (failure) {
    case PageFailure::None:
        return IntakeRefusal::None;
    case PageFailure::NotAPicture:
        return IntakeRefusal::NotAPicture;
    case PageFailure::Damaged:
        return IntakeRefusal::Damaged;
    case PageFailure::TooLarge:
        return IntakeRefusal::TooLarge;
    case PageFailure::Protected:
        return IntakeRefusal::Protected;
    case PageFailure::Stopped:
        return IntakeRefusal::Stopped;
    }
    return IntakeRefusal::Damaged;
}
