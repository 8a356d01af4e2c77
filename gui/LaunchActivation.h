// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// LaunchActivation: bringing the window to the front for a launch, the way the desktop allows it.
//
// A launcher (the dock, a file manager, a later start of ours) passes on the token of the user's
// action in org.freedesktop.Application's platform data: "activation-token", an xdg-activation
// token, or (from launchers older than that key) the same token as "desktop-startup-id". A Wayland
// compositor gives a window the keyboard only with such a token; Qt's Wayland plugin takes it from
// XDG_ACTIVATION_TOKEN when the window asks to be activated, and clears it.

#include <QString>
#include <QVariantMap>
#include <functional>

class QWidget;

// The launch's token: "activation-token", else "desktop-startup-id"; empty when none was given.
QString LaunchTokenFromPlatformData(const QVariantMap& platformData);

// Shows, raises and activates window for a launch. activate asks for the keyboard (default:
// QWidget::activateWindow); XDG_ACTIVATION_TOKEN holds the launch's token while it runs, and
// nothing afterwards, so that no program started later inherits a token that is not its own.
void RaiseForLaunch(QWidget& window, const QString& token,
                    const std::function<void(QWidget&)>& activate = {});
