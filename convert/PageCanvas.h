// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page rule's first half on pixels of our own, needing no Qt library: a picture turned (if
// landscape), copied (exact size) or fitted onto the white 600 x 700 canvas, from a decoded
// picture or straight from a JPEG's or PNG's bytes. ConvertPicture (PageConverter.h) and the
// companion's convert without Qt both draw their pages through it, so they give the same pages.

#include <QRect>
#include <cstddef>
#include <optional>

#include "convert/ConvertError.h"
#include "imaging/PixelBuffer.h"
#include "imaging/RasterLoadError.h"

// source (24 or 32 bits) onto canvas (24 bits, the page's size); area receives the part of the
// canvas the picture covers. False when the picture cannot be drawn.
bool DrawCanvasPixels(const PixelView& source, const PixelView& canvas, QRect& area);

// What became of a file's bytes: the canvas drawn, a refusal (error, and for PictureRefused the
// picture's reason), or left aside: not a JPEG or PNG, or a kind of one the direct decoders
// leave to Qt (nothing was decided about the file then).
struct CanvasOutcome {
    enum class Made { Canvas, Refused, LeftAside };
    Made made = Made::LeftAside;
    ConvertError error = ConvertError::None;
    RasterLoadError picture = RasterLoadError::None;
};

// The canvas of a JPEG's or PNG's bytes, with area as DrawCanvasPixels gives it: streamed from
// the decoder's rows where the picture is stretched, else decoded whole first. Running out of
// memory while a picture is decoded whole is its refusal (OutOfMemory); while it streams it
// throws std::bad_alloc.
CanvasOutcome DrawCanvasFromBytes(const uchar* data, std::size_t size, PixelBuffer& canvas, QRect& area);

// What DrawCanvasFromBytes holds at once besides the file's bytes when it streams the picture
// (a stretched JPEG): the decoder's rows, the stretch's and the canvas, a small part of the
// decoded picture; from head, the file's first bytes, holding at least its header. Nullopt where
// the picture is decoded whole first: its decoded size stands then.
std::optional<qint64> StreamedCanvasBytes(const uchar* head, std::size_t size);
