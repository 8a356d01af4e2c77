// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PNG through libpng, straight into the raster layouts (see DirectDecoding.h for what the results
// mean and which kinds are left to Qt); the common 8-bit kinds stream through libdeflate
// (InflatedPngStream.h).

#include <cstddef>
#include <memory>

#include "imaging/DirectDecoding.h"
#include "imaging/PixelBuffer.h"

// Needs no Qt library; image is null unless the result is None.
DirectResult DecodePng(const uchar* data, std::size_t size, PixelBuffer& image);

// A stream when the file can be read row by row (not interlaced), result None. Otherwise null,
// and result says why: kLeftToQt when the file must be decoded whole (DecodePng, or Qt), or the
// refusal.
std::unique_ptr<StreamedPicture> StreamPng(const uchar* data, std::size_t size, DirectResult& result);
