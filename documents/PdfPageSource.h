#pragma once
// PdfPageSource: the pages of a PDF, drawn by poppler at the size the converter fits them to.
//
// Each page is drawn antialiased on white directly at its fitted size (FittedSize), after its
// uniform margins are found and left out (unless options.trimMargins is off): first the whole
// page is drawn at its fitted size and its content found; if there is a margin to leave out,
// the content box is drawn again at the size that box fits to. A locked (password-protected) or
// damaged file is refused when it is opened, before any page is made. One poppler document is
// kept per thread drawing at the same time, so pages may be drawn in parallel.

#include <QString>
#include <memory>
#include <mutex>
#include <vector>

#include "documents/SourceOpening.h"

namespace Poppler {
class Document;
}

class PdfPageSource final : public PageSource {
public:
    static SourceOpening Open(const QString& path, const SourceOptions& options);
    ~PdfPageSource() override;

    int PageCount() const override { return int(m_pages.size()); }
    QString PageName(int index) const override;
    SourcePage LoadPage(int index, const std::atomic<bool>* cancel) override;

private:
    PdfPageSource(QString path, bool trimMargins, QList<int> pages);
    std::unique_ptr<Poppler::Document> TakeDocument();
    void GiveBack(std::unique_ptr<Poppler::Document> document);

    QString m_path;
    bool m_trimMargins;
    QList<int> m_pages; // 0-based page numbers of the document, in the order taken
    std::mutex m_idleLock;
    std::vector<std::unique_ptr<Poppler::Document>> m_idle;
};
