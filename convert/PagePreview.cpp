// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/PagePreview.h"

#include "convert/DevicePageSize.h"
#include "convert/PagePipeline.h"
#include "processing/PageShaping.h"

void PagePreview::SetSource(const Raster& source)
{
    m_source = source;
    m_canvases.clear();
    // Without this, unchanged options would still match in SameShape and Pages would return no
    // pages from the emptied canvases.
    m_shaped = false;
}

bool PagePreview::SameShape(const ProcessingOptions& options) const
{
    // m_shaped is tested first because a default m_shapedWith could equal the options before
    // anything was fitted. Tone fields are left out, so changing them keeps the canvases.
    return m_shaped && options.order == m_shapedWith.order && options.spreads == m_shapedWith.spreads &&
           options.crop == m_shapedWith.crop && options.cropStrength == m_shapedWith.cropStrength &&
           options.strips == m_shapedWith.strips;
}

std::vector<QImage> PagePreview::Pages(int dither, const ProcessingOptions& options)
{
    if (m_source.IsNull())
        return {};
    if (!SameShape(options)) {
        m_canvases.clear();
        for (const Raster& part :
             ShapePictures(m_source, options, QSize(kDevicePageWidth, kDevicePageHeight))) {
            Canvas canvas;
            if (!DrawPageCanvas(part, canvas.canvas, canvas.area)) {
                m_canvases.clear();
                return {};
            }
            m_canvases.push_back(std::move(canvas));
        }
        m_shaped = true;
        m_shapedWith = options;
    }
    std::vector<QImage> pages;
    for (const Canvas& canvas : m_canvases) {
        Raster page;
        // One page failing gives an empty result, not a partial list; the canvases stay, so the
        // next call with the same shape only quantises again.
        if (!QuantisePageCanvas(canvas.canvas, dither, options, canvas.area, page).Written())
            return {};
        pages.push_back(page.Image());
    }
    return pages;
}
