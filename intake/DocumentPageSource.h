// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// DocumentPageSource: a PDF, a picture archive or a HEIF photo as one item of a batch.
//
// The file is opened on the worker that produces it (documents/DocumentSources.h); its pages are
// yielded in order, each through the picture rule. A page that cannot be made is left out and
// the rest still come; the outcome then names the first failure and how many pages failed.
// Entries of an archive that are no pictures are listed in Skipped(), not refused. Up to
// pageJobs pages are made at once (PagesAhead.h), handed on in order.

#include <QString>

#include "documents/DocumentSources.h"
#include "intake/PageSource.h"

class DocumentPageSource final : public PageSource {
public:
    DocumentPageSource(QString path, DocumentKind kind, DocumentOptions options, int pageJobs = 1)
        : m_path(std::move(path)), m_kind(kind), m_options(std::move(options)), m_pageJobs(pageJobs)
    {
    }
    SourceOutcome Produce(PageSink& sink) override;
    QStringList Skipped() const override { return m_skipped; }

private:
    QString m_path;
    DocumentKind m_kind;
    DocumentOptions m_options;
    int m_pageJobs;
    QStringList m_skipped;
};
