// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// HeifSource: a HEIC, HEIF or AVIF photo as one page, through the picture rule.

#include <QString>

#include "documents/DocumentOpening.h"

class HeifSource final : public DocumentSource {
public:
    static DocumentOpening Open(const QString& path);

    int PageCount() const override { return 1; }
    QString PageName(int) const override { return m_path; }
    DocumentPage LoadPage(int index, const StopRequest& stop) override;

private:
    explicit HeifSource(QString path) : m_path(std::move(path)) {}
    QString m_path;
};
