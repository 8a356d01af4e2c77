// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PageDrag: drags pages out of the page list.
//
// A drag that starts on a selected page offers the selected pages as files (text/uri-list, the
// work folder's paths) for a copy only, so a file manager or another program copies them and
// the work folder keeps its pages. The same drag names the pages in a format of our own, so that
// a drop back on the list can move a page to another place (the window does that).

#include <QMimeData>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QListWidget;

class PageDrag : public QObject {
    Q_OBJECT

public:
    // The format that names the dragged pages, one file name a line.
    static constexpr const char* kPageNamesFormat = "application/x-inkferry-page-names";

    // The drag's data for the pages names of workFolder: their files, and their names.
    static std::unique_ptr<QMimeData> MimeFor(const QString& workFolder, const QStringList& names);
    // The page names a drag of ours carries; empty for any other drag.
    static QStringList DraggedNames(const QMimeData* data);

    // folder: the work folder's path as it is when a drag starts.
    PageDrag(QListWidget& list, std::function<QString()> folder);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Start();

    QListWidget& m_list;
    std::function<QString()> m_folder;
    QPoint m_pressedAt;
    bool m_pressedOnSelected = false;
};
