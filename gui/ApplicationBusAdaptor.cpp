// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/ApplicationBusAdaptor.h"

#include <QUrl>

// Turns D-Bus calls into the FilesArrived signal: Open sends the local paths among its URIs,
// Activate an empty list, both with the caller's platform data. ActivateAction does nothing.
ApplicationBusAdaptor::ApplicationBusAdaptor(QObject* parent) : QDBusAbstractAdaptor(parent)
{
}

QStringList ApplicationBusAdaptor::LocalPaths(const QStringList& uris)
{
    QStringList paths;
    for (const QString& uri : uris) {
        const QUrl url(uri, QUrl::StrictMode);
        // Malformed and remote URIs are dropped silently, so Open can emit fewer paths than it
        // received, or none.
        if (url.isValid() && url.isLocalFile() && !url.toLocalFile().isEmpty()) {
            paths << url.toLocalFile();
        }
    }
    return paths;
}

void ApplicationBusAdaptor::Activate(const QVariantMap& platformData)
{
    emit FilesArrived({}, platformData);
}

void ApplicationBusAdaptor::Open(const QStringList& uris, const QVariantMap& platformData)
{
    emit FilesArrived(LocalPaths(uris), platformData);
}

void ApplicationBusAdaptor::ActivateAction(const QString& /*actionName*/, const QVariantList& /*parameter*/,
                                           const QVariantMap& /*platformData*/)
{
}
