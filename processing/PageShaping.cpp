// SPDX-License-Identifier: GPL-3.0-or-later
#include "processing/PageShaping.h"

#include "processing/ContentCrop.h"
#include "processing/GreyMap.h"
#include "processing/SpreadSplit.h"
#include "processing/StripCuts.h"

namespace {

// QImage shares its pixels implicitly, so a rect that covers the whole picture costs no copy; any
// smaller rect gets pixels of its own.
Raster Part(const Raster& source, const QRect& rect)
{
    Raster part;
    part.Image() = rect == source.Image().rect() ? source.Image() : source.Image().copy(rect);
    return part;
}

// Crops and cuts one picture, appending what it becomes.
void Finish(const Raster& picture, const ProcessingOptions& options, const QSize& page,
            std::vector<Raster>& out)
{
    // Returning before the grey map is built spares the measuring and keeps the source's own pixel
    // buffer.
    if (options.crop == CropMode::Off && !options.strips) {
        out.push_back(picture);
        return;
    }
    const GreyMap greys(picture);
    const QRect kept = CropRect(greys, options.crop, options.cropStrength);
    // The strip test takes the size left after cropping, since trimmed margins change the ratio of
    // height to width.
    if (!options.strips || !IsStrip(kept.width(), kept.height(), page)) {
        out.push_back(Part(picture, kept));
        return;
    }
    const Raster cropped = Part(picture, kept);
    // Piece tops count from the cropped picture's first row, so the greys must too; the first map
    // serves again only when nothing was trimmed.
    const GreyMap croppedGreys = kept == picture.Image().rect() ? greys : GreyMap(cropped);
    for (const StripPiece& piece : StripPieces(croppedGreys, page))
        out.push_back(Part(cropped, QRect(0, piece.top, cropped.Width(), piece.rows)));
}

} // namespace

std::vector<Raster> ShapePictures(const Raster& source, const ProcessingOptions& options, const QSize& page)
{
    std::vector<Raster> out;
    if (source.IsNull())
        return out;
    const bool wide = source.Width() > source.Height();
    // A square picture is not wide and is never split.
    if (!wide || options.spreads == SpreadHandling::Turn) {
        Finish(source, options, page, out);
        return out;
    }
    if (options.spreads == SpreadHandling::Both)
        Finish(source, options, page, out);
    // The gutter is sought in the uncropped source; each half then gets its own crop and strip
    // cuts.
    const auto [first, second] = SpreadHalves(GreyMap(source), options.order);
    Finish(Part(source, first), options, page, out);
    Finish(Part(source, second), options, page, out);
    return out;
}
