// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PdfSource: the pages of a PDF, drawn by poppler at the size the converter fits them to.
// A page wider than tall that is to be split into its halves (options.spreadHalves) is drawn at
// twice a half's fitted size instead (HalvesFittedSize), its margins still found as below.
//
// Each page is drawn antialiased on white directly at its fitted size (FittedSize), after its
// uniform margins are found and left out (unless options.trimMargins is off): first the whole
// page is drawn at its fitted size and its content found; if there is a margin to leave out,
// the content box is drawn again at the size that box fits to. A locked (password-protected) or
// damaged file is refused when it is opened, before any page is made. Trimming magnifies the
// content at most four times over the whole page's drawing, and a page that takes longer than
// options.pageTimeBudget to draw is refused as too large (a stop is still asked meanwhile). One poppler
// document is kept per thread drawing at the same time, so pages may be drawn in parallel; all of them read
// the file opened once. A page drawn while the file was rewritten in place is refused, so the
// pages taken are the opened document's, never a mix of two.

#include <QString>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "documents/DocumentOpening.h"
#include "documents/OpenedFile.h"

namespace Poppler {
class Document;
}

class PdfSource final : public DocumentSource {
public:
    static DocumentOpening Open(const QString& path, const DocumentOptions& options);
    static DocumentOpening Open(std::unique_ptr<OpenedFile> file, const DocumentOptions& options);
    ~PdfSource() override;

    int PageCount() const override { return int(m_pages.size()); }
    QString PageName(int index) const override;
    DocumentPage LoadPage(int index, const StopRequest& stop) override;

private:
    struct Reader;
    static std::unique_ptr<Reader> LoadReader(const OpenedFile& file);
    PdfSource(std::unique_ptr<OpenedFile> file, const DocumentOptions& options, QList<int> pages);
    std::unique_ptr<Reader> TakeReader();
    void GiveBack(std::unique_ptr<Reader> reader);

    std::unique_ptr<OpenedFile> m_file;
    QString m_path;
    bool m_trimMargins;
    bool m_spreadHalves; // a page wider than tall is drawn for its halves (DocumentOptions)
    std::chrono::milliseconds m_pageTimeBudget;
    QList<int> m_pages; // 0-based page numbers of the document, in the order taken
    std::mutex m_idleLock;
    std::vector<std::unique_ptr<Reader>> m_idle;
};
