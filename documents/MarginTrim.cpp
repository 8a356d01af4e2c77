// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/MarginTrim.h"

#include <algorithm>

#include "imaging/Raster.h"
#include "processing/ContentCrop.h"
#include "processing/GreyMap.h"

namespace {

// Of the longer side of the content, kept around it so that nothing touches the screen's edge.
constexpr double kSafetyBorder = 0.02;

// Reads the row as 32-bit pixels, so the image must be RGB32 or ARGB32, which UniformMarginContent
// checks first. In ARGB32 the alpha is part of the colour compared.
QRgb Colour(const QImage& image, int x, int y)
{
    // The unused byte of RGB32 is not part of the colour.
    const QRgb pixel = reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
    return image.format() == QImage::Format_RGB32 ? (pixel | 0xFF000000u) : pixel;
}

} // namespace

std::optional<QRect> UniformMarginContent(const QImage& image)
{
    if (image.isNull() || (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32))
        return std::nullopt;
    const int width = image.width();
    const int height = image.height();
    // The top left corner sets the margin colour, and the other three must match it exactly.
    const QRgb margin = Colour(image, 0, 0);
    if (Colour(image, width - 1, 0) != margin || Colour(image, 0, height - 1) != margin ||
        Colour(image, width - 1, height - 1) != margin)
        return std::nullopt;

    // The same rule as in Colour, made into a mask so that the loop need not ask the format for
    // each pixel: for ARGB32 it changes nothing.
    const QRgb opaque = image.format() == QImage::Format_RGB32 ? 0xFF000000u : 0u;
    int left = width;
    int right = -1;
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int first = 0;
        while (first < width && (row[first] | opaque) == margin)
            ++first;
        if (first == width)
            continue;
        int last = width - 1;
        // Needs no bound: the row has a pixel of another colour at first, where this stops at the
        // latest.
        while ((row[last] | opaque) == margin)
            --last;
        left = std::min(left, first);
        right = std::max(right, last);
        if (top < 0)
            top = y;
        bottom = y;
    }
    // No row had anything but margin: the page is blank.
    if (top < 0)
        return std::nullopt;
    // Both corners are inclusive: content in columns 10 to 19 gives a width of 10.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

std::optional<QRect> TolerantContent(const QImage& image)
{
    if (image.isNull() || (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32))
        return std::nullopt;
    Raster page;
    page.Image() = image;
    return ContentBounds(GreyMap(page), CropMode::Margins, 1);
}

QRectF PageTrimBox(const QSizeF& pageSize, const QImage& drawn)
{
    const QRectF page(QPointF(0, 0), pageSize);
    // Written as a negated comparison so that a NaN side is turned away as well.
    if (drawn.isNull() || !(pageSize.width() > 0) || !(pageSize.height() > 0))
        return page;
    const double perUnitX = drawn.width() / pageSize.width();
    const double perUnitY = drawn.height() / pageSize.height();
    // UniformMarginContent is nullopt where the corners differ: then only the tolerant test speaks.
    const QRectF exact = TrimmedBox(pageSize, perUnitX, perUnitY, UniformMarginContent(drawn));
    // The whole page coming back means that the exact test found nothing to trim, and the tolerant
    // one gets its turn.
    if (exact != page)
        return exact;
    return TrimmedBox(pageSize, perUnitX, perUnitY, TolerantContent(drawn));
}

// Turns a pixel rectangle into page units. At 2 pixels a unit on a 100 x 100 page, content from
// pixel 20 to 179 both ways gives 19 / 2 = 9.5 to 181 / 2 = 90.5. The border is 0.02 x 81 = 1.62,
// so the box runs from 7.88 to 92.12. Without usable content or scale the whole page is returned.
QRectF TrimmedBox(const QSizeF& pageSize, double pixelsPerUnitX, double pixelsPerUnitY,
                  const std::optional<QRect>& content)
{
    const QRectF page(QPointF(0, 0), pageSize);
    if (!content || content->isEmpty() || pixelsPerUnitX <= 0 || pixelsPerUnitY <= 0)
        return page;
    // Pixel k covers [k, k + 1) / pixelsPerUnit; one more pixel each side takes in the
    // antialiased spill of content that only touched its neighbour.
    const double left = (content->left() - 1) / pixelsPerUnitX;
    const double top = (content->top() - 1) / pixelsPerUnitY;
    // right() is the last content pixel itself: one of the 2 reaches its far edge, the other is
    // the spare pixel.
    const double right = (content->right() + 2) / pixelsPerUnitX;
    const double bottom = (content->bottom() + 2) / pixelsPerUnitY;
    const double border = kSafetyBorder * std::max(right - left, bottom - top);
    // The border can reach past the page where content lies near its edge, so the box is cut back
    // to the page.
    return QRectF(QPointF(left - border, top - border), QPointF(right + border, bottom + border))
        .intersected(page);
}
