// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a picture file is and how large it claims to be, from its first bytes, before any decoder
// runs: the choice between the direct decoders and Qt's plugins, and the size limits.

#include <QtGlobal>
#include <cstddef>

// What the first bytes say the file is.
enum class SniffedFormat { Jpeg, Png, Other };
SniffedFormat SniffFormat(const uchar* data, std::size_t size);

// The size a JPEG's or PNG's header claims, read without decoding anything; false when it cannot
// be read (the decoders then say why).
bool HeaderSize(const uchar* data, std::size_t size, int& width, int& height);

// The claimed size is within what Raster::Load takes (non-negative sizes).
bool WithinDecodeLimits(qint64 width, qint64 height);
