// SPDX-License-Identifier: GPL-3.0-or-later
#include "pagefolder/NextPageWriter.h"

NextPageOutcome ConvertToNextPage(const QString& sourcePath, int dither, WorkFolder& folder)
{
    NextPageOutcome result;
    // Another run writing into the same folder may take each number we choose; every name taken
    // is a page of the folder, so the counter moves past it and the next try takes a higher
    // number, until one is ours or none is left.
    for (;;) {
        const PageSlot slot = folder.NextPage();
        if (slot.number == 0) {
            result.outcome = {ConvertError::CannotWrite,
                              QStringLiteral("No page number is left in %1.").arg(folder.Path())};
            return result;
        }
        result.outcome = ConvertPicture(sourcePath, slot.path, dither, PageWrite::KeepExisting);
        if (result.outcome.Written()) {
            folder.PageWritten(slot);
            result.pagePath = slot.path;
            return result;
        }
        if (result.outcome.error != ConvertError::PageTaken)
            return result;
        folder.PageWritten(slot);
    }
}
