// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// JPEG through libjpeg-turbo, straight into the 24-bit raster layout (see DirectDecoding.h for
// what the results mean and which kinds are left to Qt). Needs no Qt library.

#include <cstddef>
#include <memory>

#include "imaging/DirectDecoding.h"
#include "imaging/PixelBuffer.h"

// The picture upright: the orientation tag of the file's Exif block (APP1) applied, all eight
// values, by placing the decoded rows where the tag puts them (no second frame). A file
// without a readable tag comes out as stored.
// image is null unless the result is None.
DirectResult DecodeJpeg(const uchar* data, std::size_t size, PixelBuffer& image);

// A stream when the file's rows are the picture's (no orientation tag that moves them), result
// None. Otherwise null, and result says why: kLeftToQt when the file must be decoded whole
// (DecodeJpeg, or Qt), or the refusal.
std::unique_ptr<StreamedPicture> StreamJpeg(const uchar* data, std::size_t size, DirectResult& result);

// What StreamJpeg holds in memory besides the file's bytes, from the header alone: its row
// buffers and libjpeg's, and where the scans must all be read before the first row (progressive,
// or a component a scan) the whole set of coefficients. Nullopt when the file would not stream
// (a tag that moves rows, a kind left to Qt) or its header cannot be read from data; width and
// height receive the size the header claims otherwise.
std::optional<qint64> JpegStreamingBytes(const uchar* data, std::size_t size, int& width, int& height);

// The size the header claims (libjpeg reads the header); false when it cannot be read.
bool JpegHeaderSize(const uchar* data, std::size_t size, int& width, int& height);
