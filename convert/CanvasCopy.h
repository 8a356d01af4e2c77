// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pixel copies onto the canvas: the exact-size copy (no resampling) and the white fill.

#include "convert/AreaResampler.h"
#include "imaging/Raster.h"

// Copies the (turned) source onto a 24-bit canvas of the same size, pixel for pixel; colours are
// taken as stored, alpha ignored. Returns false when the sizes or depths do not fit.
bool CopyOntoCanvas(const Raster& source, SourceTurn turn, Raster& canvas);

// Paints the whole 24-bit canvas white.
void FillWhite(Raster& canvas);
// Paints white what lies outside keep (the part a stretch is about to cover).
void FillWhiteAround(Raster& canvas, const QRect& keep);
