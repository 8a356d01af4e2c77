// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Loading and saving PageSettings as the 128-byte file "init.data".
//
// Both take the settings folder as an argument; the program passes DefaultSettingsFolder().
// Neither ever leaves a damaged file: a save writes beside the file and renames it over, so a
// failed save (full disk, crash, missing folder) leaves the previous file whole.
// A load never changes the record unless the bytes were read in full: a file of fewer than
// 128 bytes replaces only the record's leading bytes, one of more gives its first 128.

#include <QString>

#include "settings/PageSettings.h"

// The XDG config folder + "/Vellumo"; empty when the platform names no config folder.
QString DefaultSettingsFolder();

inline constexpr const char* kSettingsFileName = "init.data";

enum class SettingsLoad {
    Loaded,     // bytes read over the record (a short file replaced only its leading bytes)
    NoFolder,   // no settings folder could be named; defaults kept
    NoFile,     // init.data missing; defaults kept
    CannotOpen, // present but not a readable file, or the read failed; defaults kept
};

// Creates the folder (and its parents) when missing, then reads up to 128 bytes of init.data over
// settings. error, when given, receives a sentence for a CannotOpen or read failure.
SettingsLoad LoadPageSettings(PageSettings& settings, const QString& settingsFolder,
                              QString* error = nullptr);

// Reads up to 128 bytes of an explicit file over settings (the companion's --settings FILE).
SettingsLoad LoadPageSettingsFile(PageSettings& settings, const QString& filePath, QString* error = nullptr);

// Writes the 128 bytes to settingsFolder + "/init.data", whole or not at all. Does not create
// the folder. Returns false (with a sentence in error) when nothing was written.
bool SavePageSettings(const PageSettings& settings, const QString& settingsFolder, QString* error = nullptr);
