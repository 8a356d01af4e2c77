// SPDX-License-Identifier: GPL-3.0-or-later
#include "intake/IntakeLeftovers.h"

#include "fileio/TemporaryFile.h"
#include "pagefolder/NextPageWriter.h"

// Clears the work folder of temporaries from ended runs by giving RemoveStaleTemporaries the
// intake's name patterns and fixed names, and returns its result.
int RemoveIntakeLeftovers(const WorkFolder& folder)
{
    // A kind pairs a prefix with a suffix, so "~txt" stands twice, for ".txt" and for ".png".
    const std::vector<TemporaryKind> handOvers = {
        {QString::fromUtf16(kPastedTextPrefix), QString::fromUtf16(kPastedTextSuffix)},
        {QString::fromUtf16(kPastedImagePrefix), QString::fromUtf16(kPastedImageSuffix)},
        {QString::fromUtf16(kPastedTextPrefix), QString::fromUtf16(kOlderTextPageSuffix)},
    };
    // The fixed names carry no hex digits, so no pattern above matches them.
    return RemoveStaleTemporaries(folder.Path(), handOvers,
                                  {QString::fromLatin1(kOlderTextPageFileName),
                                   QString::fromLatin1(kOlderPastedTextFileName),
                                   QString::fromLatin1(kOlderPastedImageFileName)},
                                  UnfinishedPageNames());
}
