// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Page thumbnails: a page file stretched onto a ThumbSize box with the area-averaging stretch.
// The picture always fills the box exactly; its proportion is not kept.
//
// MakeThumbnail works at box x devicePixelRatio pixels and tags the image with that ratio, so its
// logical size is the box and it stays sharp on a HiDPI screen. A file that cannot be loaded or
// scaled gives a null image.
//
// MakeThumbnails decodes on several threads but hands the results over in list order, on the
// calling thread: before(c) runs before the thumbnail of position c is waited for, deliver(c,
// image) right after it, so the caller sees exactly what one thread would give.

#include <QImage>
#include <QSize>
#include <QStringList>
#include <functional>

// 120 x 140 when largeItems is non-zero, 60 x 70 otherwise.
QSize ThumbSizeFor(int largeItems);

QImage MakeThumbnail(const QString& pagePath, QSize thumbSize, qreal devicePixelRatio = 1.0);

using ThumbnailBefore = std::function<void(int position, int count)>;
using ThumbnailDeliver = std::function<void(int position, const QImage& thumbnail)>;

// threads <= 0: one per core.
void MakeThumbnails(const QStringList& pagePaths, QSize thumbSize, qreal devicePixelRatio,
                    const ThumbnailBefore& before, const ThumbnailDeliver& deliver, int threads = 0);
