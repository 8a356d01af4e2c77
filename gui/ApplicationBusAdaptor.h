// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ApplicationBusAdaptor: the desktop's interface to a running application on the session bus,
// org.freedesktop.Application. A launcher or a file manager (and a later start of ours) calls it
// on the window's bus name: Activate raises the window, Open hands files over as a drop does;
// both pass on the caller's platform data, whose activation token raises the window the
// desktop's way (LaunchActivation.h). Named actions are not offered, so ActivateAction does nothing.

#include <QDBusAbstractAdaptor>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class ApplicationBusAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    explicit ApplicationBusAdaptor(QObject* parent);

    // The local paths of the file: URIs, in their order; any other URI is left out.
    static QStringList LocalPaths(const QStringList& uris);

public slots:
    void Activate(const QVariantMap& platformData);
    void Open(const QStringList& uris, const QVariantMap& platformData);
    void ActivateAction(const QString& actionName, const QVariantList& parameter,
                        const QVariantMap& platformData);

signals:
    // Possibly none: the window is only to be shown. platformData: the caller's.
    void FilesArrived(const QStringList& files, const QVariantMap& platformData);
};
