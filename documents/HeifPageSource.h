#pragma once
// HeifPageSource: a HEIC, HEIF or AVIF photo as one page, through the picture rule.

#include <QString>

#include "documents/SourceOpening.h"

class HeifPageSource final : public PageSource {
public:
    static SourceOpening Open(const QString& path);

    int PageCount() const override { return 1; }
    QString PageName(int) const override { return m_path; }
    SourcePage LoadPage(int index, const std::atomic<bool>* cancel) override;

private:
    explicit HeifPageSource(QString path) : m_path(std::move(path)) {}
    QString m_path;
};
