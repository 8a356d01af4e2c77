// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/Opener.h"

#include <QDesktopServices>
#include <QUrl>

// Hands the path to the desktop as a file URL, which fromLocalFile builds with special characters
// intact.
bool DesktopOpener::Open(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
