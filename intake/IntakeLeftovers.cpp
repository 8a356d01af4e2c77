// SPDX-License-Identifier: GPL-3.0-or-later
#include "intake/IntakeLeftovers.h"

#include "fileio/TemporaryFile.h"

int RemoveIntakeLeftovers(const WorkFolder& folder)
{
    return RemoveStaleTemporaries(folder.Path(), {QString::fromLatin1(kOlderTextPageFileName),
                                                  QString::fromLatin1(kOlderPastedTextFileName),
                                                  QString::fromLatin1(kOlderPastedImageFileName)});
}
