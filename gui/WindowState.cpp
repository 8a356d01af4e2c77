// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/WindowState.h"

#include <QDir>
#include <QSettings>

namespace {

// Keeps one window size under one key of an INI file and reads it back, treating a missing,
// unconvertible or out-of-range value alike as no size. Both functions turn away an empty folder
// name, which QDir would take for the current directory.
const QString kSizeKey = QStringLiteral("MainWindow/Size");

// Sizes beyond any screen are taken for damage.
constexpr int kLargestSide = 1 << 15;

QString StatePath(const QString& settingsFolder)
{
    return QDir(settingsFolder).filePath(QString::fromLatin1(kWindowStateFileName));
}

} // namespace

std::optional<QSize> LoadWindowSize(const QString& settingsFolder)
{
    if (settingsFolder.isEmpty())
        return std::nullopt;
    const QSettings state(StatePath(settingsFolder), QSettings::IniFormat);
    const QVariant value = state.value(kSizeKey);
    if (!value.canConvert<QSize>())
        return std::nullopt;
    const QSize size = value.toSize();
    // Sides from 1 to 32768 pass; 0 or 32769 gives nothing.
    if (size.width() <= 0 || size.height() <= 0 || size.width() > kLargestSide ||
        size.height() > kLargestSide)
        return std::nullopt;
    return size;
}

bool SaveWindowSize(const QString& settingsFolder, QSize size)
{
    if (settingsFolder.isEmpty() || !QDir(settingsFolder).exists())
        return false;
    // QSettings writes beside the file and renames it over.
    QSettings state(StatePath(settingsFolder), QSettings::IniFormat);
    state.setValue(kSizeKey, size);
    // Writes now, so that status tells of a failed write before the function returns.
    state.sync();
    return state.status() == QSettings::NoError;
}
