// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's own state between runs, kept in "window.ini" in the settings folder beside
// the settings record (never in it): the size the user last gave the window.

#include <QSize>
#include <QString>
#include <optional>

inline constexpr const char* kWindowStateFileName = "window.ini";

// The size saved last; nothing when there is none, or what is there is no size.
std::optional<QSize> LoadWindowSize(const QString& settingsFolder);

// Writes the size, whole or not at all. false when it could not be written.
bool SaveWindowSize(const QString& settingsFolder, QSize size);
