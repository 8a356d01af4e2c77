// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/PageList.h"

#include <QEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QListWidget>
#include <QPixmap>
#include <QScrollBar>
#include <QSet>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <algorithm>
#include <functional>

#include "pagefolder/PageListing.h"
#include "thumbnails/ThumbnailQueue.h"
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

// Calls back when the watched widget changes size.
class OnResize : public QObject {
public:
    OnResize(QObject* parent, std::function<void()> resized) : QObject(parent), m_resized(std::move(resized))
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            m_resized();
        return false;
    }

private:
    std::function<void()> m_resized;
};

// Enough for several screens of the largest thumbnails at twice the pixels.
constexpr qsizetype kCacheBytes = qsizetype{48} * 1024 * 1024;

} // namespace

PageList::PageList(QListWidget* view, Progress made, std::function<void()> settled)
    : m_view(view), m_made(std::move(made)), m_settled(std::move(settled)), m_cache(kCacheBytes),
      m_receiver(std::make_unique<QObject>())
{
    m_view->setItemDelegate(new PageItemDelegate(m_view));
    // Every item fills one cell of the fixed grid: measured once, not once a page at each layout.
    m_view->setUniformItemSizes(true);
    m_view->installEventFilter(new RepaintOnFocus(m_view));
    m_view->viewport()->installEventFilter(new OnResize(m_receiver.get(), [this] { FollowSight(); }));
    QObject::connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, m_receiver.get(),
                     [this] { FollowSight(); });
    m_queue = std::make_unique<ThumbnailQueue>(
        m_receiver.get(), [this](const ThumbnailKey& key, const QImage& thumbnail) { Made(key, thumbnail); });
}

PageList::~PageList() = default;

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
    const bool wasMaking = Making();
    m_queue->Want({});
    m_pending.clear();
    m_band = {0, 0};
    m_folder = workFolder;
    m_thumbSize = thumbSize;
    m_ratio = devicePixelRatio;
    m_view->clear();
    m_view->setIconSize(thumbSize);
    // A fixed grid keeps the rows even when a page has no picture, and spares a layout per item.
    const int labelHeight = m_view->fontMetrics().height();
    m_view->setGridSize(QSize(thumbSize.width() + 28, thumbSize.height() + labelHeight + 14));

    if (listing.names.isEmpty()) {
        if (wasMaking && m_settled)
            m_settled(); // the count it showed has ended
        return std::nullopt;
    }
    UseButtonFace();

    // In one insertion: one at a time, the view's sorted insertion costs as much as all the rest.
    // The listing comes in label order, as the view sorts; should it not, the view sorts it.
    m_view->setSortingEnabled(false);
    m_view->addItems(listing.names);
    {
        const QSignalBlocker quiet(m_view->model()); // new items: nothing to repaint yet
        for (int position = 0; position < m_view->count(); ++position) {
            QListWidgetItem* item = m_view->item(position);
            item->setData(Qt::UserRole, position);
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        }
    }
    if (!std::is_sorted(listing.names.begin(), listing.names.end()))
        m_view->sortItems(Qt::AscendingOrder);
    m_view->setSortingEnabled(true);
    KeepPlace(scrolled, current);
    MakeInSight(progress);
    FollowSightNow();
    return listing.pageCounter;
}

std::pair<int, int> PageList::RowsInSight() const
{
    const int count = m_view->count();
    const QRect sight = m_view->viewport()->rect();
    // The rows stand in label order, left to right and row under row: the first in sight is
    // found by halving.
    int low = 0;
    int high = count;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (m_view->visualItemRect(m_view->item(middle)).bottom() < sight.top())
            low = middle + 1;
        else
            high = middle;
    }
    int end = low;
    while (end < count && m_view->visualItemRect(m_view->item(end)).top() <= sight.bottom())
        ++end;
    return {low, end};
}

ThumbnailKey PageList::KeyOf(const QListWidgetItem* item) const
{
    const QString path = m_folder + QLatin1Char('/') + item->text();
    return {path, StampOfPageFile(path), m_thumbSize, m_ratio};
}

void PageList::Show(QListWidgetItem* item, const QImage& thumbnail)
{
    if (!thumbnail.isNull())
        item->setIcon(QIcon(QPixmap::fromImage(thumbnail)));
}

void PageList::MakeInSight(const Progress& progress)
{
    // Plain variables: the lambdas below capture them, which clang-tidy cannot do for bindings.
    const auto sight = RowsInSight();
    const int first = sight.first;
    const int end = sight.second;
    const int count = m_view->count();
    std::vector<ThumbnailKey> keys;
    std::vector<std::optional<QImage>> kept;
    QStringList missing;
    std::vector<int> missingAt; // index into keys
    for (int row = first; row < end; ++row) {
        keys.push_back(KeyOf(m_view->item(row)));
        kept.push_back(m_cache.Find(keys.back()));
        if (!kept.back()) {
            missing << keys.back().path;
            missingAt.push_back(static_cast<int>(keys.size()) - 1);
        }
    }
    // Announced in order; a kept thumbnail is shown at once, a missing one once it is made.
    std::size_t announced = 0;
    const auto announceUpTo = [&](std::size_t last) {
        for (; announced <= last && announced < keys.size(); ++announced) {
            QListWidgetItem* item = m_view->item(first + static_cast<int>(announced));
            if (progress)
                progress(item->data(Qt::UserRole).toInt(), count);
            if (kept[announced])
                Show(item, *kept[announced]);
        }
    };
    MakeThumbnails(
        missing, m_thumbSize, m_ratio,
        [&](int index, int) {
            announceUpTo(static_cast<std::size_t>(missingAt[static_cast<std::size_t>(index)]));
        },
        [&](int index, const QImage& thumbnail) {
            const int at = missingAt[static_cast<std::size_t>(index)];
            m_cache.Insert(keys[static_cast<std::size_t>(at)], thumbnail);
            Show(m_view->item(first + at), thumbnail);
        });
    announceUpTo(keys.size());
    m_band = {first, end};
}

void PageList::FollowSight()
{
    // Scrolling sends many changes in one go: looked at once they have all arrived.
    if (m_followQueued)
        return;
    m_followQueued = true;
    QMetaObject::invokeMethod(
        m_receiver.get(),
        [this] {
            m_followQueued = false;
            FollowSightNow();
        },
        Qt::QueuedConnection);
}

void PageList::FollowSightNow()
{
    const int count = m_view->count();
    if (count == 0)
        return;
    const auto [first, end] = RowsInSight();
    const int screen = std::max(1, end - first);
    const std::pair<int, int> band{std::max(0, first - screen), std::min(count, end + 2 * screen)};
    // Pages far out of sight give their thumbnails up.
    for (int row = m_band.first; row < m_band.second; ++row) {
        if (row < band.first || row >= band.second)
            m_view->item(row)->setIcon(QIcon());
    }
    const bool wasMaking = Making();
    m_pending.clear();
    std::vector<ThumbnailKey> wanted;
    // In sight first, then the pages below, then those above.
    std::vector<int> rows;
    for (int row = first; row < band.second; ++row)
        rows.push_back(row);
    for (int row = first - 1; row >= band.first; --row)
        rows.push_back(row);
    for (const int row : rows) {
        QListWidgetItem* item = m_view->item(row);
        ThumbnailKey key = KeyOf(item);
        if (const std::optional<QImage> kept = m_cache.Find(key)) {
            if (item->icon().isNull())
                Show(item, *kept);
            continue;
        }
        wanted.push_back(key);
        const QString path = key.path;
        m_pending.insert(path, {std::move(key), item});
    }
    m_band = band;
    m_queue->Want(std::move(wanted));
    if (wasMaking && !Making() && m_settled)
        m_settled();
}

void PageList::Made(const ThumbnailKey& key, const QImage& thumbnail)
{
    m_cache.Insert(key, thumbnail);
    const auto pending = m_pending.constFind(key.path);
    if (pending == m_pending.constEnd() || !(pending->key == key))
        return; // made for a page that has gone out of sight, or changed meanwhile
    QListWidgetItem* item = pending->item;
    m_pending.erase(pending);
    Show(item, thumbnail);
    if (m_made)
        m_made(item->data(Qt::UserRole).toInt(), m_view->count());
    if (!Making() && m_settled)
        m_settled();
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

void PageList::SelectPages(const QStringList& labels, const QString& current)
{
    const QSet<QString> chosen(labels.begin(), labels.end());
    m_view->clearSelection();
    for (int row = 0; row < m_view->count(); ++row) {
        QListWidgetItem* item = m_view->item(row);
        if (item->text() == current) {
            m_view->setCurrentItem(item, QItemSelectionModel::NoUpdate);
            m_view->scrollToItem(item, QAbstractItemView::EnsureVisible);
        }
        if (chosen.contains(item->text()))
            item->setSelected(true);
    }
}
