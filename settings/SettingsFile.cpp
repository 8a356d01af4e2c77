// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstring>

#include "fileio/ErrorText.h"
#include "fileio/WholeFileReplacement.h"

namespace {

QString SettingsFilePath(const QString& settingsFolder)
{
    return settingsFolder + QLatin1Char('/') + QLatin1String(kSettingsFileName);
}

} // namespace

QString DefaultSettingsFolder()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty())
        return {};
    return config + QStringLiteral("/Vellumo");
}

SettingsLoad LoadPageSettings(PageSettings& settings, const QString& settingsFolder, QString* error)
{
    if (settingsFolder.isEmpty())
        return SettingsLoad::NoFolder;
    // Parents too: a new account may have no ~/.config yet, and the save at exit needs the
    // folder. Its result does not matter: a folder that cannot be made simply holds no file.
    if (!QFileInfo::exists(settingsFolder))
        QDir().mkpath(settingsFolder);
    return LoadPageSettingsFile(settings, SettingsFilePath(settingsFolder), error);
}

SettingsLoad LoadPageSettingsFile(PageSettings& settings, const QString& filePath, QString* error)
{
    const QFileInfo info(filePath);
    if (!info.exists() && !info.isSymLink())
        return SettingsLoad::NoFile;
    // Only a regular file: opening a pipe or a device could block or never end.
    if (!info.isFile()) {
        SetError(error, QCoreApplication::translate("Settings", "The settings file %1 is not a regular file.")
                            .arg(filePath));
        return SettingsLoad::CannotOpen;
    }
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        SetError(error, QCoreApplication::translate("Settings", "The settings file %1 cannot be opened: %2")
                            .arg(filePath, file.errorString()));
        return SettingsLoad::CannotOpen;
    }
    char bytes[kPageSettingsSize];
    qint64 got = 0;
    while (got < qint64(kPageSettingsSize)) {
        const qint64 n = file.read(bytes + got, qint64(kPageSettingsSize) - got);
        if (n < 0) {
            // Half a record would mix two settings; keep what was there.
            SetError(error, QCoreApplication::translate("Settings", "The settings file %1 cannot be read: %2")
                                .arg(filePath, file.errorString()));
            return SettingsLoad::CannotOpen;
        }
        if (n == 0)
            break;
        got += n;
    }
    std::memcpy(&settings, bytes, std::size_t(got));
    return SettingsLoad::Loaded;
}

bool SavePageSettings(const PageSettings& settings, const QString& settingsFolder, QString* error)
{
    if (settingsFolder.isEmpty()) {
        SetError(error, QCoreApplication::translate(
                            "Settings", "No settings folder is known, so the settings were not saved."));
        return false;
    }
    const QString filePath = SettingsFilePath(settingsFolder);
    // A short write or a failed rename leaves the old file as it was; the temporary one goes.
    QString reason;
    if (!ReplaceFileWhole(filePath, QByteArray(reinterpret_cast<const char*>(&settings), kPageSettingsSize),
                          &reason)) {
        SetError(error, QCoreApplication::translate("Settings", "The settings file %1 cannot be written: %2")
                            .arg(filePath, reason));
        return false;
    }
    return true;
}
