// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A JPEG carrying an Exif orientation tag, made in code: the picture saved by Qt, then an APP1
// segment right after SOI holding a TIFF block whose first IFD has the one entry 0x0112.

#include <QByteArray>
#include <QImage>

enum class ExifByteOrder { LittleEndian, BigEndian };

// tag: the orientation value (1 to 8, or anything else to test a bad one).
QByteArray JpegWithOrientation(const QImage& picture, int tag,
                               ExifByteOrder order = ExifByteOrder::LittleEndian);

// The TIFF block of such a segment: one directory with the one entry 0x0112.
QByteArray OrientationTiff(int tag, ExifByteOrder order = ExifByteOrder::LittleEndian);

// The picture saved by Qt with an Exif segment around the given TIFF block (byte order mark
// onwards) right after SOI.
QByteArray JpegWithExif(const QImage& picture, const QByteArray& tiff);
