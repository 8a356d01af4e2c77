// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PageList: the main window's list of page thumbnails, rebuilt from the work folder.
//
// Rebuild() follows the list's fixed steps: clear, set the thumbnail size, list the folder (the
// core's ListPages order) as items labelled with the file names, item data the position c in
// that order; the view sorts its items by label itself. Nothing about the pages is kept but a
// bounded cache of thumbnails: the folder is the only record.
// The view keeps its place: it is scrolled as before, and the keyboard cursor stays on its page,
// or, when that page has gone, on the page that now stands where it was (the selection, as in
// every rebuild, is cleared).
//
// Thumbnails are made only for the pages in sight and those about to be (a screen's worth above
// and two below): those in sight before Rebuild returns, so the window never shows them blank,
// the rest on worker threads while the window goes on. As the view scrolls or grows, the pages
// that come into sight get theirs; pages far out of sight give theirs up, so memory does not grow
// with the folder. A page whose file could not be made into a thumbnail shows its label without.
// Every thumbnail put on a page is announced with its position and the count, those in sight in
// order; when none is wanted any longer, Settled follows.

#include <QHash>
#include <QObject>
#include <QSize>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "pagefolder/PageListing.h"
#include "thumbnails/ThumbnailCache.h"

class QListWidget;
class QListWidgetItem;
class ThumbnailQueue;

class PageList {
public:
    using Progress = std::function<void(int position, int count)>;

    // view: the window's list, already in icon mode with sorting and extended selection.
    // made: a thumbnail made in the background was put on its page. settled: none is wanted now.
    PageList(QListWidget* view, Progress made, std::function<void()> settled);
    ~PageList();

    // Button-face background and text colours, from the view's palette.
    void UseButtonFace();

    // Rebuilds from listing, the core's listing of workFolder just made. progress announces each
    // thumbnail in sight. Returns the folder's PageCounter, or nothing when it holds no page
    // file (the view is then empty and progress is never called).
    std::optional<std::int32_t> Rebuild(const QString& workFolder, const PageListing& listing,
                                        QSize thumbSize, qreal devicePixelRatio, const Progress& progress);
    // Thumbnails are still being made for pages in sight or about to be.
    bool Making() const { return !m_pending.isEmpty(); }

    QSize ThumbSize() const { return m_thumbSize; }
    // Scrolls the view so that the page labelled label is in sight (at the top when it can be).
    void ShowPage(const QString& label);
    // Labels of the selected items, in the view's order.
    QStringList SelectedLabels() const;
    // Selects exactly the pages labelled labels and puts the keyboard cursor on current, in sight.
    void SelectPages(const QStringList& labels, const QString& current);

private:
    struct Wanted {
        ThumbnailKey key;
        QListWidgetItem* item;
    };

    void KeepPlace(int scrolled, const QString& current);
    // View rows in sight, first and one past the last.
    std::pair<int, int> RowsInSight() const;
    ThumbnailKey KeyOf(const QListWidgetItem* item) const;
    // Makes the thumbnails in sight now, announcing each in order.
    void MakeInSight(const Progress& progress);
    // Once the view has scrolled or changed size: the pages in sight and about to be are
    // wanted, those far out of sight give their thumbnails up.
    void FollowSight();
    void FollowSightNow();
    void Show(QListWidgetItem* item, const QImage& thumbnail);
    void Made(const ThumbnailKey& key, const QImage& thumbnail);

    QListWidget* m_view;
    Progress m_made;
    std::function<void()> m_settled;
    QString m_folder;
    QSize m_thumbSize{60, 70};
    qreal m_ratio = 1.0;
    ThumbnailCache m_cache;
    std::pair<int, int> m_band{0, 0}; // view rows whose thumbnails are shown or wanted
    QHash<QString, Wanted> m_pending; // by path: wanted and not made yet
    bool m_followQueued = false;
    std::unique_ptr<QObject> m_receiver; // hands the queue's thumbnails over; outlives no queue
    std::unique_ptr<ThumbnailQueue> m_queue;
};
