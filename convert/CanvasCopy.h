// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pixel copies onto the canvas: the exact-size copy (no resampling) and the white fill.

#include "convert/AreaResampler.h"
#include "imaging/Raster.h"

// Copies the (turned) source onto a 24-bit canvas of the same size, pixel for pixel; colours are
// taken as stored, alpha ignored. Returns false when the sizes or depths do not fit.
bool CopyOntoCanvas(const PixelView& source, SourceTurn turn, const PixelView& canvas);
inline bool CopyOntoCanvas(const Raster& source, SourceTurn turn, Raster& canvas)
{
    return CopyOntoCanvas(source.View(), turn, canvas.View());
}

// Copies the (turned) source onto target of a 24-bit canvas, target being the (turned) source's
// size: what the area stretch gives at one source pixel a canvas pixel, made without sums.
// Returns false when the sizes or depths do not fit or target leaves the canvas.
bool CopyOntoTarget(const PixelView& source, SourceTurn turn, const PixelView& canvas, const QRect& target);

// Paints the whole 24-bit canvas white.
void FillWhite(const PixelView& canvas);
inline void FillWhite(Raster& canvas)
{
    FillWhite(canvas.View());
}
// Paints white what lies outside keep (the part a stretch is about to cover).
void FillWhiteAround(const PixelView& canvas, const QRect& keep);
inline void FillWhiteAround(Raster& canvas, const QRect& keep)
{
    FillWhiteAround(canvas.View(), keep);
}
