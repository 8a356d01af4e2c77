// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// EpubPageSource: an EPUB's pages, its text laid out with the settings record's font, margins,
// spacing and tabs (and the text options), each picture that stands on its own a page in its
// place. A book that is protected or cannot be read whole gives no page at all.

#include <QString>

#include "intake/PageSource.h"
#include "settings/PageSettings.h"
#include "settings/TextOptions.h"

class EpubPageSource final : public PageSource {
public:
    // settings must outlive the source. Needs a QGuiApplication (fonts).
    EpubPageSource(QString path, const PageSettings& settings, TextOptions options)
        : m_path(std::move(path)), m_settings(settings), m_options(options)
    {
    }
    SourceOutcome Produce(PageSink& sink) override;

private:
    QString m_path;
    const PageSettings& m_settings;
    TextOptions m_options;
};
