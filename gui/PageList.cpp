// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/PageList.h"

#include <QEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QListWidget>
#include <QPixmap>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "pagefolder/PageListing.h"
#include "thumbnails/Thumbnails.h"

namespace {

// Draws the page items as the list shows them: the selection only while the list has the
// keyboard focus (hidden without it), and a page without a picture with its label where the
// others have theirs, below an empty thumbnail's place.
class PageItemDelegate : public QStyledItemDelegate {
public:
    explicit PageItemDelegate(QListWidget* view) : QStyledItemDelegate(view), m_view(view) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!m_view->hasFocus())
            option->state &= ~QStyle::State_Selected;
        if (option->icon.isNull()) {
            QPixmap blank(m_view->iconSize());
            blank.fill(Qt::transparent);
            option->icon = QIcon(blank);
            option->features |= QStyleOptionViewItem::HasDecoration;
            option->decorationSize = m_view->iconSize();
        }
    }

private:
    QListWidget* m_view;
};

// The selection shows or hides as the list gains or loses the focus.
class RepaintOnFocus : public QObject {
public:
    explicit RepaintOnFocus(QListWidget* view) : QObject(view), m_view(view) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            m_view->viewport()->update();
        return false;
    }

private:
    QListWidget* m_view;
};

} // namespace

PageList::PageList(QListWidget* view) : m_view(view)
{
    m_view->setItemDelegate(new PageItemDelegate(m_view));
    m_view->installEventFilter(new RepaintOnFocus(m_view));
}

void PageList::UseButtonFace()
{
    QPalette palette = m_view->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, palette.color(group, QPalette::Button));
        palette.setColor(group, QPalette::Text, palette.color(group, QPalette::ButtonText));
    }
    m_view->setPalette(palette);
}

std::optional<std::int32_t> PageList::Rebuild(const QString& workFolder, const PageListing& listing,
                                              QSize thumbSize, qreal devicePixelRatio,
                                              const Progress& progress)
{
    // Where the user was: the rebuild puts the view and the keyboard cursor back there.
    const int scrolled = m_view->verticalScrollBar()->value();
    const QString current = m_view->currentItem() ? m_view->currentItem()->text() : QString();
    m_thumbSize = thumbSize;
    m_view->clear();
    m_view->setIconSize(thumbSize);
    // A fixed grid keeps the rows even when a page has no picture, and spares a layout per item.
    const int labelHeight = m_view->fontMetrics().height();
    m_view->setGridSize(QSize(thumbSize.width() + 28, thumbSize.height() + labelHeight + 14));

    if (listing.names.isEmpty()) {
        return std::nullopt;
    }
    UseButtonFace();

    QStringList paths;
    paths.reserve(listing.names.size());
    for (const QString& name : listing.names) {
        paths << workFolder + QLatin1Char('/') + name;
    }
    MakeThumbnails(paths, thumbSize, devicePixelRatio, progress, [&](int position, const QImage& thumbnail) {
        auto* item = new QListWidgetItem(listing.names[position]);
        item->setData(Qt::UserRole, position);
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        if (!thumbnail.isNull()) {
            item->setIcon(QIcon(QPixmap::fromImage(thumbnail)));
        }
        m_view->addItem(item);
    });
    KeepPlace(scrolled, current);
    return listing.pageCounter;
}

void PageList::KeepPlace(int scrolled, const QString& current)
{
    if (m_view->count() == 0)
        return;
    m_view->doItemsLayout();
    m_view->verticalScrollBar()->setValue(scrolled);
    if (current.isEmpty())
        return;
    // The page that was current, or when it has gone (deleted) the first page after it, in the
    // view's own order; the last page when none follows.
    QListWidgetItem* place = m_view->item(m_view->count() - 1);
    for (int row = 0; row < m_view->count(); ++row) {
        if (!(m_view->item(row)->text() < current)) {
            place = m_view->item(row);
            break;
        }
    }
    m_view->setCurrentItem(place, QItemSelectionModel::NoUpdate);
    m_view->scrollToItem(place, QAbstractItemView::EnsureVisible);
}

void PageList::ShowPage(const QString& label)
{
    const QList<QListWidgetItem*> found = m_view->findItems(label, Qt::MatchExactly);
    if (!found.isEmpty())
        m_view->scrollToItem(found.first(), QAbstractItemView::PositionAtTop);
}

QStringList PageList::SelectedLabels() const
{
    QStringList labels;
    for (int row = 0; row < m_view->count(); ++row) {
        const QListWidgetItem* item = m_view->item(row);
        if (item->isSelected()) {
            labels << item->text();
        }
    }
    return labels;
}
