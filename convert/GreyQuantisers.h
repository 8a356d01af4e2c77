// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// From the colour canvas to grey levels 0..15 on the page raster.
//
// grey = ((G * 0.587) + (R * 0.299)) + (B * 0.114) in double precision, in exactly that order,
// so neutral greys land a hair below their value: (16, 16, 16) gives 15.999999999999998.
// The direct quantiser takes level = trunc(grey) / 16. Error diffusion is Floyd-Steinberg in
// plain raster order (every row left to right) with weights 7, 3, 5, 1 sixteenths; a value of
// 255.0 or more counts as 255 (level 15), anything below as floor(v / 16) * 16, and error that
// would leave the page is dropped. The canvas is a 24-bit raster; the page raster a 4-bit one of
// the same size, whose pixels receive the level.

#include <QRect>

#include "imaging/Raster.h"
#include "settings/ProcessingOptions.h"

inline double GreyValue(int blue, int green, int red)
{
    return ((green * 0.587) + (red * 0.299)) + (blue * 0.114);
}

// The pixel views' forms need no Qt library (PixelBuffer.h).
void QuantiseDirect(const PixelView& canvas, const PixelView& page);
inline void QuantiseDirect(const Raster& canvas, Raster& page)
{
    QuantiseDirect(canvas.View(), page.View());
}

// Keeps the grey values in double precision; running out of memory throws std::bad_alloc.
void QuantiseDiffused(const PixelView& canvas, const PixelView& page);
inline void QuantiseDiffused(const Raster& canvas, Raster& page)
{
    QuantiseDiffused(canvas.View(), page.View());
}

// The diffusion itself, over a row-major buffer of width x height grey values (top row first),
// which it consumes. levels receives one level a byte, rows levelsStride bytes apart.
void DiffuseGreyBuffer(double* buffer, int width, int height, uchar* levels, qsizetype levelsStride);

// Beyond the page rule: the greys through the tone curve of options (levels measured within area,
// the picture's part of the canvas), then quantised directly (dither 0, as QuantiseDirect does),
// by the page rule's Floyd-Steinberg, or by the kernel options choose. Holds the page's greys
// in one buffer; running out of memory throws std::bad_alloc.
void QuantiseProcessed(const Raster& canvas, int dither, const ProcessingOptions& options, const QRect& area,
                       Raster& page);
