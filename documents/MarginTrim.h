// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finding a document page's uniform margins, so that the page can be drawn without them.
//
// The margin colour is the colour the four corner pixels share. A page whose corners differ (a
// scan, a photo) is measured tolerantly instead (PageContent). The content is every pixel of another colour;
// the trimmed box holds all of it plus a small safety border, and never less: antialiased edges of the
// content stay inside. A page that is all margin colour (a blank page) is not trimmed.

#include <QImage>
#include <QRect>
#include <QRectF>
#include <optional>

// The smallest rectangle of image holding every pixel that differs from the shared corner
// colour; nullopt when the corners differ or no pixel differs. image: RGB32 or ARGB32.
std::optional<QRect> UniformMarginContent(const QImage& image);

// The content of a page drawn from a scan or a photo, whose paper is no one exact colour (a white
// page from a JPEG holds 254 beside 255), by the tolerant test of processing/ContentCrop.h (rows
// and columns of nearly only paper tone are margin); nullopt for a blank page or one the tolerant
// test would not crop.
std::optional<QRect> TolerantContent(const QImage& image);

// The part of a page (in its own units, e.g. points, of size pageSize) to draw after trimming,
// given the content found on a pixelsPerUnit rendering of it: the content widened by one pixel
// of that rendering on every side (for antialiasing) and by a safety border of 2 % of its longer
// side, within the page. The whole page when there is nothing to trim.
QRectF TrimmedBox(const QSizeF& pageSize, double pixelsPerUnitX, double pixelsPerUnitY,
                  const std::optional<QRect>& content);

// The part of a page of pageSize to draw, found on drawn (the whole page drawn, RGB32 or ARGB32):
// where the corners share a colour and the exact test trims something, its box (so a page of one
// exact paper colour is trimmed as it always was); else the tolerant test's box. A scan's corners
// may well be pure white while JPEG noise lies all over its margins: the exact test then finds
// content at the edges and trims nothing, and the tolerant one trims the scan.
QRectF PageTrimBox(const QSizeF& pageSize, const QImage& drawn);
