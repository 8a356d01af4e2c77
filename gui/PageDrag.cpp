// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/PageDrag.h"

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QListWidget>
#include <QMouseEvent>
#include <QUrl>

// Starts drags of selected pages from a list widget and packs and unpacks their data. The event
// filter on the list's viewport remembers a left press on a selected item, and once the pointer
// has moved far enough it collects the selection and runs the drag. The data carries file URLs for
// other programs and the plain names for a drop back, which DraggedNames reads.
std::unique_ptr<QMimeData> PageDrag::MimeFor(const QString& workFolder, const QStringList& names)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    const QDir folder(workFolder);
    for (const QString& name : names)
        urls << QUrl::fromLocalFile(folder.absoluteFilePath(name));
    data->setUrls(urls);
    data->setData(QLatin1String(kPageNamesFormat), names.join(QLatin1Char('\n')).toUtf8());
    return data;
}

// Reverses the newline join made in MimeFor; empty pieces are dropped, so an empty payload gives
// an empty list.
QStringList PageDrag::DraggedNames(const QMimeData* data)
{
    if (!data || !data->hasFormat(QLatin1String(kPageNamesFormat)))
        return {};
    return QString::fromUtf8(data->data(QLatin1String(kPageNamesFormat))).split(u'\n', Qt::SkipEmptyParts);
}

// The list is the parent, so it owns this object. The filter goes on the viewport because that is
// the widget that receives an item view's mouse events.
PageDrag::PageDrag(QListWidget& list, std::function<QString()> folder)
    : QObject(&list), m_list(list), m_folder(std::move(folder))
{
    m_list.viewport()->installEventFilter(this);
}

// Returning true keeps an event from the list; false lets the list handle it as usual.
bool PageDrag::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_list.viewport())
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QListWidgetItem* item = m_list.itemAt(mouse->position().toPoint());
        // Kept in viewport coordinates, like the move positions it is compared with.
        m_pressedAt = mouse->position().toPoint();
        // A press on a page already selected may start a drag of the selection; a press elsewhere
        // selects as the list does.
        m_pressedOnSelected = mouse->button() == Qt::LeftButton && item && item->isSelected() &&
                              mouse->modifiers() == Qt::NoModifier;
        return false;
    }
    if (event->type() == QEvent::MouseMove && m_pressedOnSelected) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The button may have been released where the filter did not see it; the pending drag is
        // then dropped.
        if (!(mouse->buttons() & Qt::LeftButton)) {
            m_pressedOnSelected = false;
            return false;
        }
        // The distance is the sum of both axes: a move of 3 across and 4 down counts as 7, which
        // is still no drag if the threshold is 10.
        if ((mouse->position().toPoint() - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
            return true; // not yet a drag, nor a rubber band over the selection
        // Cleared before Start because the drag runs its own event loop, and the release that ends
        // it may not reach this filter.
        m_pressedOnSelected = false;
        Start();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease)
        m_pressedOnSelected = false;
    return false;
}

// Names are collected in row order, whatever order the pages were selected in.
void PageDrag::Start()
{
    QStringList names;
    for (int row = 0; row < m_list.count(); ++row) {
        if (m_list.item(row)->isSelected())
            names << m_list.item(row)->text();
    }
    if (names.isEmpty())
        return;
    auto* drag = new QDrag(m_list.viewport());
    // The folder is asked for only now, so the paths follow a change of work folder. QDrag takes
    // ownership of the data, hence release().
    drag->setMimeData(MimeFor(m_folder(), names).release());
    // The current item's thumbnail stands for the whole selection; without one the drag keeps its
    // default look.
    if (const QListWidgetItem* current = m_list.currentItem(); current && !current->icon().isNull())
        drag->setPixmap(current->icon().pixmap(m_list.iconSize()));
    // A copy only: whatever takes the files, the work folder keeps its pages.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}
