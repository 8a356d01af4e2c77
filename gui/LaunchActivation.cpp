// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/LaunchActivation.h"

#include <QWidget>

namespace {

const char* const kTokenVariable = "XDG_ACTIVATION_TOKEN";

} // namespace

QString LaunchTokenFromPlatformData(const QVariantMap& platformData)
{
    const QString token = platformData.value(QStringLiteral("activation-token")).toString();
    return token.isEmpty() ? platformData.value(QStringLiteral("desktop-startup-id")).toString() : token;
}

void RaiseForLaunch(QWidget& window, const QString& token, const std::function<void(QWidget&)>& activate)
{
    if (window.isMinimized())
        window.showNormal();
    window.raise();
    if (!token.isEmpty())
        qputenv(kTokenVariable, token.toUtf8());
    if (activate)
        activate(window);
    else
        window.activateWindow();
    if (!token.isEmpty())
        qunsetenv(kTokenVariable);
}
