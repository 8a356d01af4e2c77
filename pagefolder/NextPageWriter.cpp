#include "pagefolder/NextPageWriter.h"

namespace {

// Each try converts the picture again; names taken this often mean something else is wrong.
constexpr int kNameTries = 8;

} // namespace

NextPageOutcome ConvertToNextPage(const QString& sourcePath, int dither, WorkFolder& folder)
{
    NextPageOutcome result;
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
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
    }
    return result;
}
