// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// HeifSource: a HEIC, HEIF or AVIF photo as one page, through the picture rule. The file is
// opened when the source is, and read whole from that descriptor when the page is made.

#include <QString>

#include "documents/DocumentOpening.h"
#include "documents/OpenedFile.h"

class HeifSource final : public DocumentSource {
public:
    static DocumentOpening Open(const QString& path);

    int PageCount() const override { return 1; }
    QString PageName(int) const override { return m_path; }
    DocumentPage LoadPage(int index, const StopRequest& stop) override;

private:
    explicit HeifSource(std::unique_ptr<OpenedFile> file) : m_file(std::move(file)), m_path(m_file->Path()) {}
    std::unique_ptr<OpenedFile> m_file;
    QString m_path;
};
