// SPDX-License-Identifier: GPL-3.0-or-later
#include "intake/IntakeRefusal.h"

#include <QFileInfo>

IntakeRefusal RefusalOf(ConvertError error, const QString& sourcePath)
{
    switch (error) {
    case ConvertError::None:
        return IntakeRefusal::None;
    case ConvertError::CannotOpen:
        return QFileInfo(sourcePath).isDir() ? IntakeRefusal::Folder : IntakeRefusal::CannotRead;
    case ConvertError::NotAPicture:
        return IntakeRefusal::NotAPicture;
    case ConvertError::Damaged:
        return IntakeRefusal::Damaged;
    case ConvertError::TooLarge:
        return IntakeRefusal::TooLarge;
    case ConvertError::CannotWrite:
        return IntakeRefusal::CannotWrite;
    }
    return IntakeRefusal::NotAPicture;
}
