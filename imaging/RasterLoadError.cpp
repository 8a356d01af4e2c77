// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/RasterLoadError.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "fileio/ErrorText.h"
#include "fileio/SourceFile.h"
#include "imaging/Raster.h"

// Turns a load failure into one translated sentence that names the path. Cases with their own
// wording return from inside the switch; NotAPicture leaves it for the general sentence at the
// end, which also answers for a value outside the enumeration. The limits quoted come from the
// constants in Raster.h, so the text follows when they change.
QString DescribeLoadError(RasterLoadError error, const QString& path)
{
    switch (error) {
    case RasterLoadError::None:
        return QString();
    case RasterLoadError::CannotOpen:
        // A name that was not UTF-8 reaches us with U+FFFD in it and names no file: say so.
        if (MayBeMangledName(path) && !QFileInfo::exists(path))
            return QCoreApplication::translate(
                       "Imaging",
                       "Cannot open %1: no file has that name; names that are not UTF-8 cannot be read.")
                .arg(path);
        // Also reached by a name holding U+FFFD when a file of that name does exist: then the name
        // is not what went wrong.
        return CannotOpenMessage(path);
    case RasterLoadError::TooLarge:
        // Megapixels are decimal here: 128,000,000 pixels divided by 1,000,000 reads as 128.
        return QCoreApplication::translate(
                   "Imaging", "%1 is too large: pictures up to %2 pixels a side and %3 megapixels are taken.")
            .arg(path)
            .arg(kRasterMaxSide)
            .arg(kRasterMaxPixels / 1000000);
    case RasterLoadError::Damaged:
        return QCoreApplication::translate("Imaging",
                                           "%1 is damaged: its picture data is broken or ends early.")
            .arg(path);
    case RasterLoadError::NotAFile:
        return NotRegularFileMessage(path);
    case RasterLoadError::OutOfMemory:
        return TooLargeForMemoryMessage(path);
    case RasterLoadError::TooMuchData:
        // Megabytes are binary here, unlike the megapixels above: 67,108,864 bytes divided by
        // 1,048,576 reads as 64.
        return QCoreApplication::translate("Imaging",
                                           "%1 is too large: drawings up to %2 MB (unpacked) are read.")
            .arg(path)
            .arg(kRasterMaxDrawingBytes / (qint64{1024} * 1024));
    case RasterLoadError::NeedsFonts:
        return QCoreApplication::translate(
                   "Imaging", "%1 is a vector drawing, which needs fonts that this command did not load.")
            .arg(path);
    case RasterLoadError::NotAPicture:
        break;
    }
    return QCoreApplication::translate("Imaging", "%1 is not a picture that can be read.").arg(path);
}
