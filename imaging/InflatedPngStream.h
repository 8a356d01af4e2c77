// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fast path of StreamPng for the common PNG: 8-bit grey, RGB or RGBA, not interlaced, no
// tRNS, nothing but ancillary chunks beside IHDR, IDAT and IEND, every CRC right. It is inflated
// in one go by libdeflate (several times zlib's speed) and unfiltered row by row as the stretch
// asks, giving the rows libpng gives. Anything else, and anything this path is not sure of (a bad
// CRC, a stream that does not give exactly the picture's bytes, an unknown filter), is left to
// libpng, which decides about it as Qt's reader would.

#include <QtGlobal>
#include <cstddef>
#include <memory>

#include "imaging/DirectDecoding.h"

// Null when the file is not one for this path (then nothing was decided about it). The data
// must outlive the stream.
std::unique_ptr<StreamedPicture> MakeInflatedPngStream(const uchar* data, std::size_t size);
