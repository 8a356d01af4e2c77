// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PageListWatch: tells when the work folder has changed, once the changes have settled, so that
// the page list follows what other programs do there (pages added by inkferry-pages, files
// removed in a file manager). A burst of changes, such as a batch of a thousand pages, is one
// Changed() after the folder has been quiet for a moment.
//
// PageStamp tells whether a rebuild would show anything new: it differs when a page came, went
// or was replaced, and is the same after the window's own changes that it has already shown.

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

// Each page of names in folder as "name size modified-time" (seconds.nanoseconds), or "name"
// alone when it cannot be read.
QStringList PageStamp(const QString& folder, const QStringList& names);

class PageListWatch : public QObject {
    Q_OBJECT

public:
    // How long the folder must have been quiet.
    static constexpr int kQuietMilliseconds = 400;

    explicit PageListWatch(QObject* parent = nullptr);

    // Starts watching folder (replacing any folder watched before).
    void Watch(const QString& folder);

signals:
    void Changed();

private:
    void Touched();

    QFileSystemWatcher m_watcher;
    QTimer m_quiet;
    QString m_folder;
};
