// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// LaunchActivation: bringing the window to the front for a launch, the way the desktop allows it.
//
// A launcher (the dock, a file manager, a later start of ours) passes on the token of the user's
// action in org.freedesktop.Application's platform data:
// - "activation-token", an xdg-activation token: a Wayland compositor gives a window the
//   keyboard only with one. Qt's Wayland plugin takes it from XDG_ACTIVATION_TOKEN when the
//   window asks to be activated, and clears it. Launchers older than that key send it as
//   "desktop-startup-id".
// - "desktop-startup-id", the X11 startup notification id: its "_TIME<n>" is the X server time
//   of the user's action, which the window manager weighs against its focus-stealing rules, and
//   the launcher shows its busy feedback until the launched program says the id is done with.

#include <QString>
#include <QVariantMap>
#include <functional>

class QWidget;

struct LaunchToken {
    QString activationToken; // "activation-token", else "desktop-startup-id"; empty: none given
    QString startupId;       // "desktop-startup-id"; empty: none given

    bool operator==(const LaunchToken&) const = default;
};

LaunchToken LaunchTokenFromPlatformData(const QVariantMap& platformData);

// The X server time at the end of a startup id ("..._TIME<n>"), 0 when it has none.
quint32 StartupIdTime(const QString& startupId);

// The startup notification message that ends a launch's feedback: remove: ID="<id>", with the
// id's quotes, backslashes and blanks escaped.
QByteArray StartupRemoveMessage(const QString& startupId);

// Shows, raises and activates window for a launch. activate asks for the keyboard (default:
// QWidget::activateWindow, and on X11 an activation request with the launch's time, then the end
// of the launch's feedback). XDG_ACTIVATION_TOKEN holds the launch's token while activate runs,
// and nothing afterwards, so that no program started later inherits a token that is not its own.
void RaiseForLaunch(QWidget& window, const LaunchToken& launch,
                    const std::function<void(QWidget&)>& activate = {});
