// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/PageListView.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <QUuid>

#include <limits>

namespace {

// The labels of a drag that began in the list; other programs never see it as anything but files.
const QString kPagesFormat = QStringLiteral("application/x-inkferry-pages");

// The drop mark's width in pixels.
constexpr int kMarkWidth = 3;

} // namespace

PageListView::PageListView(QWidget* parent)
    : QListWidget(parent), m_token(QUuid::createUuid().toByteArray(QUuid::WithoutBraces))
{
}

void PageListView::EnableDrags()
{
    setDragEnabled(true); // also keeps a selection whole when a drag starts on it
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
}

QMimeData* PageListView::PagesData(const QStringList& labels) const
{
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& label : labels)
        urls << QUrl::fromLocalFile(m_workFolder + QLatin1Char('/') + label);
    data->setUrls(urls);
    data->setData(kPagesFormat, m_token + '\n' + labels.join(QLatin1Char('\n')).toUtf8());
    return data;
}

bool PageListView::IsOwnDrag(const QMimeData* data) const
{
    return data && data->hasFormat(kPagesFormat) && data->data(kPagesFormat).startsWith(m_token + '\n');
}

QStringList PageListView::DraggedLabels(const QMimeData* data) const
{
    if (!IsOwnDrag(data))
        return {};
    return QString::fromUtf8(data->data(kPagesFormat).mid(m_token.size() + 1))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void PageListView::startDrag(Qt::DropActions)
{
    QStringList labels;
    for (int row = 0; row < count(); ++row) {
        if (item(row)->isSelected())
            labels << item(row)->text();
    }
    if (labels.isEmpty())
        return;
    QDrag drag(this);
    drag.setMimeData(PagesData(labels));
    if (const QListWidgetItem* shown = currentItem(); shown && shown->isSelected() && !shown->icon().isNull())
        drag.setPixmap(shown->icon().pixmap(iconSize(), devicePixelRatioF()));
    // Copy only: a target that moved the files would take them out of the work folder.
    drag.exec(Qt::CopyAction, Qt::CopyAction);
    MarkDropAt(-1);
}

bool PageListView::TakesAsReorder(const QDropEvent* event) const
{
    return IsOwnDrag(event->mimeData()) && (event->possibleActions() & Qt::CopyAction);
}

void PageListView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!TakesAsReorder(event)) {
        event->ignore(); // the window's to take in
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    MarkDropAt(DropRowAt(event->position().toPoint()));
}

void PageListView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!TakesAsReorder(event)) {
        MarkDropAt(-1);
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    const QPoint pos = event->position().toPoint();
    MarkDropAt(DropRowAt(pos));
    // Near an edge the list scrolls, so pages far apart can be reached.
    const QRect inner = viewport()->rect().adjusted(autoScrollMargin(), autoScrollMargin(),
                                                    -autoScrollMargin(), -autoScrollMargin());
    if (hasAutoScroll() && !inner.contains(pos))
        startAutoScroll();
}

void PageListView::dragLeaveEvent(QDragLeaveEvent* event)
{
    MarkDropAt(-1);
    stopAutoScroll();
    event->accept();
}

void PageListView::dropEvent(QDropEvent* event)
{
    stopAutoScroll();
    MarkDropAt(-1);
    if (!TakesAsReorder(event)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    const QStringList labels = DraggedLabels(event->mimeData());
    const QString before = DropBefore(event->position().toPoint());
    if (!labels.isEmpty())
        emit PagesDropped(labels, before);
}

int PageListView::DropRowAt(const QPoint& pos) const
{
    // The page under the pointer, else the nearest, and its half: before it on its left, after it
    // on its right.
    if (const QModelIndex under = indexAt(pos); under.isValid()) {
        const QRect rect = visualRect(under);
        return pos.x() < rect.center().x() ? under.row() : under.row() + 1;
    }
    int nearest = -1;
    qint64 best = std::numeric_limits<qint64>::max();
    QRect nearestRect;
    for (int row = 0; row < count(); ++row) {
        const QRect rect = visualItemRect(item(row));
        if (rect.contains(pos)) {
            nearest = row;
            nearestRect = rect;
            break;
        }
        const QPoint offset = rect.center() - pos;
        const qint64 distance = qint64(offset.x()) * offset.x() + qint64(offset.y()) * offset.y();
        if (distance < best) {
            best = distance;
            nearest = row;
            nearestRect = rect;
        }
    }
    if (nearest < 0)
        return 0;
    return pos.x() < nearestRect.center().x() ? nearest : nearest + 1;
}

QString PageListView::DropBefore(const QPoint& pos) const
{
    const int row = DropRowAt(pos);
    return row < count() ? item(row)->text() : QString();
}

void PageListView::MarkDropAt(int row)
{
    if (row == m_dropRow)
        return;
    m_dropRow = row;
    viewport()->update();
}

void PageListView::paintEvent(QPaintEvent* event)
{
    QListWidget::paintEvent(event);
    if (m_dropRow < 0 || count() == 0)
        return;
    // A bar in the gap where the pages would go: left of that page, or right of the last.
    const bool atEnd = m_dropRow >= count();
    const QRect rect = visualItemRect(item(atEnd ? count() - 1 : m_dropRow));
    const int x = atEnd ? rect.right() + 1 : rect.left();
    QPainter painter(viewport());
    painter.fillRect(QRect(x - kMarkWidth / 2 - 1, rect.top(), kMarkWidth, rect.height()),
                     palette().color(QPalette::Highlight));
}
