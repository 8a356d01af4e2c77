// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/PdfWords.h"

#include <poppler-qt6.h>

#include "documents/PopplerMessages.h"

namespace {

// What poppler's abort callback asks while a page's text is taken.
struct TextTaking {
    // Points at the caller's StopRequest, which may be empty, so both the pointer and the function
    // are tested before the call.
    const StopRequest* stop = nullptr;
    std::chrono::steady_clock::time_point deadline;
};

bool TakingStopped(const QVariant& closure)
{
    // Poppler's callback takes a QVariant only, so the address travels as a number.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    const auto* taking = reinterpret_cast<const TextTaking*>(quintptr(closure.toULongLong()));
    if (!taking)
        return false;
    if (taking->stop && *taking->stop && (*taking->stop)())
        return true;
    // A steady clock keeps the budget true when the system time is changed; a budget of zero ends
    // the page at the first question.
    return std::chrono::steady_clock::now() >= taking->deadline;
}

} // namespace

std::optional<std::vector<PdfPageWords>> ReadPdfWords(const OpenedFile& file, const PageRanges& pages,
                                                      std::chrono::milliseconds budget,
                                                      const StopRequest& stop)
{
    QuietPoppler();
    // Declared before the document, which reads through it, so that it is destroyed after it.
    PositionalFileDevice device(file.Descriptor());
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(&device);
    if (!document || document->isLocked())
        return std::nullopt;
    const int count = document->numPages();
    // In a document of 10 pages a highest page of 10 passes and 12 gives nothing.
    if (count <= 0 || pages.HighestPage() > count)
        return std::nullopt;
    std::vector<PdfPageWords> words;
    for (const int index : pages.Select(count)) {
        if (stop && stop())
            return std::nullopt;
        const PopplerMessages messages;
        const std::unique_ptr<Poppler::Page> page = document->page(index);
        if (!page)
            return std::nullopt;
        // Added before its text is taken, so a page without words keeps its place and
        // ReflowPart::drawnPage counts along the selection.
        PdfPageWords& taken = words.emplace_back();
        taken.size = page->pageSizeF();
        // Made anew for each page, and must outlive textList, whose callback holds only its
        // address.
        const TextTaking taking{&stop, std::chrono::steady_clock::now() + budget};
        for (const std::unique_ptr<Poppler::TextBox>& box : page->textList(
                 Poppler::Page::Rotate0, TakingStopped, QVariant::fromValue(qulonglong(quintptr(&taking)))))
            taken.words.push_back({box->text(), box->boundingBox(), box->hasSpaceAfter()});
    }
    // A stop during the last page's text merely leaves that page wordless, as a scan would be, so
    // it is asked again.
    if (stop && stop())
        return std::nullopt;
    return words;
}
