// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PageList: the main window's list of page thumbnails, rebuilt from the work folder.
//
// Rebuild() follows the list's fixed steps: clear, set the thumbnail size, list the folder (the
// core's ListPages order), and for each position c announce c to the caller (who shows the
// progress caption), make the thumbnail and insert an item labelled with the file name, item
// data c, with its picture, or with no picture when the file could not be made into one. The
// view sorts its items by label itself. Nothing else is kept: the folder is the only record.
// The view keeps its place: it is scrolled as before, and the keyboard cursor stays on its page,
// or, when that page has gone, on the page that now stands where it was (the selection, as in
// every rebuild, is cleared).

#include <QSize>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

#include "pagefolder/PageListing.h"

class QListWidget;

class PageList {
public:
    using Progress = std::function<void(int position, int count)>;

    // view: the window's list, already in icon mode with sorting and extended selection.
    explicit PageList(QListWidget* view);

    // Button-face background and text colours, from the view's palette.
    void UseButtonFace();

    // Rebuilds from listing, the core's listing of workFolder just made. Returns the folder's
    // PageCounter, or nothing when it holds no page file (the view is then empty and progress is
    // never called).
    std::optional<std::int32_t> Rebuild(const QString& workFolder, const PageListing& listing,
                                        QSize thumbSize, qreal devicePixelRatio, const Progress& progress);

    QSize ThumbSize() const { return m_thumbSize; }
    // Scrolls the view so that the page labelled label is in sight (at the top when it can be).
    void ShowPage(const QString& label);
    // Labels of the selected items, in the view's order.
    QStringList SelectedLabels() const;

private:
    void KeepPlace(int scrolled, const QString& current);

    QListWidget* m_view;
    QSize m_thumbSize{60, 70};
};
