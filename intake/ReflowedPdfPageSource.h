// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ReflowedPdfPageSource: a PDF's running text set anew as text pages, instead of its pages drawn.
//
// The text of the selected pages is taken in reading order (documents/PdfTextReflow.h) and laid
// out with the settings record's font, margins, spacing and tabs, in the direction of writing and
// with the line-breaking rules of the text options (ruby and Aozora Bunko markup are no PDF's).
// A page without text (a scan) is drawn as PDF pages are and comes in its place. A PDF that
// cannot be opened, is locked or damaged gives no page, as when its pages are drawn; the text
// pages keep the page rule, the drawn ones take the batch's processing as every PDF page does.

#include <QString>

#include "documents/DocumentOpening.h"
#include "intake/PageSource.h"
#include "settings/PageSettings.h"
#include "settings/TextOptions.h"

class ReflowedPdfPageSource final : public PageSource {
public:
    // settings must outlive the source. Needs a QGuiApplication (fonts).
    ReflowedPdfPageSource(QString path, const PageSettings& settings, DocumentOptions documents,
                          TextOptions text)
        : m_path(std::move(path)), m_settings(settings), m_documents(std::move(documents)), m_text(text)
    {
    }
    SourceOutcome Produce(PageSink& sink) override;

private:
    QString m_path;
    const PageSettings& m_settings;
    DocumentOptions m_documents;
    TextOptions m_text;
};
