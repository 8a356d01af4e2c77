// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page processing flags that add and convert share, over the options file.
//
// The options start from the user's file (inkferry.conf in the settings folder); every flag
// given replaces its option for this run only. The file is never written here.

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "settings/ProcessingOptions.h"

// Every flag, in the order the help lists them.
QList<QCommandLineOption> ProcessingFlagOptions();

// The options of the file in settingsFolder with the flags of parser over them. A note about
// the file (damaged, a value it could not take) goes to notes; a flag with a value it cannot
// take gives nothing, with the usage error's sentence in error.
std::optional<ProcessingOptions> ProcessingFromFlags(const QCommandLineParser& parser,
                                                     const QString& settingsFolder, QStringList& notes,
                                                     QString& error);
