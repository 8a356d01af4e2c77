// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The built-in page sources: a picture file (one page) and a text file (as many as it fills).

#include <QString>

#include "intake/PageSource.h"
#include "settings/PageSettings.h"
#include "settings/ProcessingOptions.h"
#include "settings/TextOptions.h"

// Converts the file (EncodePictureFile: streamed from its decoder where it can be) and yields it
// as one finished page; when processing shapes pictures, yields the loaded picture for the sink
// to shape into its pages. Refusals carry the converter's sentences.
class PictureFileSource final : public PageSource {
public:
    PictureFileSource(QString path, int dither, const ProcessingOptions& processing = {})
        : m_path(std::move(path)), m_dither(dither), m_processing(processing)
    {
    }
    SourceOutcome Produce(PageSink& sink) override;

private:
    QString m_path;
    int m_dither;
    ProcessingOptions m_processing;
};

// Lays the file out as PaginateTextFile does and yields every text page; encoding, when not
// empty, names the text's encoding; options as PaginateTextFile takes them. settings must
// outlive the source. Needs a QGuiApplication.
class TextFileSource final : public PageSource {
public:
    TextFileSource(QString path, const PageSettings& settings, QString encoding = {},
                   TextOptions options = {})
        : m_path(std::move(path)), m_settings(settings), m_encoding(std::move(encoding)), m_options(options)
    {
    }
    SourceOutcome Produce(PageSink& sink) override;

private:
    QString m_path;
    const PageSettings& m_settings;
    QString m_encoding;
    TextOptions m_options;
};
