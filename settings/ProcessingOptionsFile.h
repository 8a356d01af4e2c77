// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Loading and saving ProcessingOptions as the text file "inkferry.conf" in the settings folder.
//
// The file is an INI file that a person can read and edit, one key a line in the group
// [processing], named and spelled as the companion's flags ("spreads=split", "gamma=1.8").
// A load starts from the defaults and takes every key it understands; a key that is missing keeps
// its default, and a key whose value it cannot take keeps its default with a note. A file that
// cannot be read at all (not a regular file, unreadable, not INI) gives the defaults and a note.
// Nothing in it can stop the program: the notes are for stderr, the record is always usable.
// A save writes the whole file beside and renames it over the old one.

#include <QString>
#include <QStringList>

#include "settings/ProcessingOptions.h"

inline constexpr const char* kProcessingOptionsFileName = "inkferry.conf";

// The file's path in settingsFolder.
QString ProcessingOptionsPath(const QString& settingsFolder);

// The options in filePath over the defaults; notes receives one sentence for each thing that was
// wrong with the file (none for a missing file).
ProcessingOptions LoadProcessingOptionsFile(const QString& filePath, QStringList* notes = nullptr);

// Writes options to filePath, whole or not at all. The folder must exist. False, with a sentence
// in error, when nothing was written.
bool SaveProcessingOptionsFile(const ProcessingOptions& options, const QString& filePath,
                               QString* error = nullptr);
