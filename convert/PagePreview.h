// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PagePreview: the pages a picture becomes, redrawn as the options change, for the live preview.
//
// It keeps the decoded picture and, for each of its pages, the fitted canvas; a change of the
// tone or the quantiser re-runs only the greying and quantising from the kept canvases, and only a
// change of the shape (spreads, order, crop, strips) shapes and fits again. The pages are exactly
// those the intake writes for the same picture and options.

#include <QImage>
#include <QRect>
#include <vector>

#include "imaging/Raster.h"
#include "settings/ProcessingOptions.h"

class PagePreview {
public:
    // The picture to preview (as loaded); forgets every page made of the one before.
    void SetSource(const Raster& source);
    bool HasSource() const { return !m_source.IsNull(); }

    // The pages for dither and options, each a 600 x 700 16-grey image (one level a byte, the
    // colour table's greys), in order. Empty when there is no source or no memory.
    std::vector<QImage> Pages(int dither, const ProcessingOptions& options);

private:
    struct Canvas {
        Raster canvas;
        QRect area;
    };

    bool SameShape(const ProcessingOptions& options) const;

    Raster m_source;
    std::vector<Canvas> m_canvases;
    bool m_shaped = false;
    ProcessingOptions m_shapedWith;
};
