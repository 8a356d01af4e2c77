// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PageListView: the window's list of pages, with the two drags people expect of it.
//
// Dragging selected pages out offers them as files (text/uri-list, the work folder's page files)
// and only to be copied: a file manager that takes them never removes them from the work folder.
// The same drag dropped back on the list is a reorder: the list shows where the pages would go
// and tells the window with PagesDropped. Anything else dropped on the list is left to the window
// beneath, which takes it in as a drop; the window in turn never takes the list's own pages in.

#include <QListWidget>
#include <QString>
#include <QStringList>

class QMimeData;

class PageListView : public QListWidget {
    Q_OBJECT

public:
    explicit PageListView(QWidget* parent = nullptr);

    // Turns the list's drags on; call after the last setMovement or setViewMode, which set the
    // view's own dragging off for a static list.
    void EnableDrags();
    // The folder the labels name files in.
    void SetWorkFolder(const QString& folder) { m_workFolder = folder; }

    // What a drag of these pages carries: their files as URLs, and the labels for this list.
    QMimeData* PagesData(const QStringList& labels) const;
    // Whether data is a drag of this list's own pages (not of another window's).
    bool IsOwnDrag(const QMimeData* data) const;
    // The labels a drag of this list's own pages carries.
    QStringList DraggedLabels(const QMimeData* data) const;

    // The label of the page a drop at pos (viewport coordinates) would go before; empty for the end.
    QString DropBefore(const QPoint& pos) const;

signals:
    // The pages labelled labels are to stand, in their order, before the page labelled before
    // (empty: at the end).
    void PagesDropped(const QStringList& labels, const QString& before);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool TakesAsReorder(const QDropEvent* event) const;
    // Where the drop mark stands: before row (count: after the last), -1 for none.
    void MarkDropAt(int row);
    int DropRowAt(const QPoint& pos) const;

    QString m_workFolder;
    QByteArray m_token; // tells this list's drags from another window's
    int m_dropRow = -1;
};
