// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Why a picture gave no page: the picture's own failure, in the imaging vocabulary, or one of the
// converter's own. Its sentences are PageConverter.h's.

enum class ConvertError {
    None,
    PictureRefused, // the picture gave no raster: ConvertOutcome::picture says why
    CannotDraw,     // the raster is not one a page can be drawn from
    OutOfMemory,    // no memory for the canvas, the page or its bytes
    CannotWrite,    // the page file could not be written
};
