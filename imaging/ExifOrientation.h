// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The orientation tag (0x0112) of an Exif block, as a JPEG's APP1 segment holds it: "Exif\0\0",
// then a TIFF header (byte order, 42, offset of the first directory) and its directories. Only
// the first directory (IFD0, the picture's own) is read; IFD1 describes the thumbnail.

#include <QtGlobal>
#include <cstddef>

// 1 to 8 as the tag says (1 upright, 2 mirrored, 3 half turn, 4 flipped, 5 to 8 the quarter
// turns with and without mirroring); 0 when the block is no Exif block, holds no such tag, or
// the tag is malformed (not one SHORT of 1 to 8). Reads nothing outside [data, data + size).
int ExifOrientation(const uchar* data, std::size_t size);

// The orientation tag of a whole JPEG file: that of its first Exif segment (APP1) that has one,
// read from the markers before the picture data; 0 as above.
int JpegFileOrientation(const uchar* data, std::size_t size);

// Where stored pixel (x, y) of a width x height picture lands in the upright raster, as an
// offset origin + x * stepX + y * stepY in pixels; stride is the raster's row length in pixels.
struct Placement {
    qsizetype origin;
    qsizetype stepX;
    qsizetype stepY;
};
Placement OrientationPlacement(int orientation, qsizetype width, qsizetype height, qsizetype stride);
