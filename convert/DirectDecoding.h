// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// JPEG and PNG decoded with their libraries directly (libjpeg-turbo, libpng), straight into
// the raster layouts of Raster.h, with the same pixels Qt's image plugins give for the same file.
//
// Qt's plugins decode with the same libraries and the same settings (accurate integer IDCT,
// fancy upsampling, no gamma); these decoders only leave out Qt's plugin probing, the extra
// buffers and the format conversion pass. What they do not take on as Qt would
// (CMYK JPEGs, 16-bit PNGs, grey PNGs with a transparent colour) they report as Unsupported,
// and the caller hands the file to Qt.
//
// The size a file claims is checked against the decode limits before any pixel memory is
// allocated. A file whose data is broken or ends before the picture does is Damaged.

#include <QImage>
#include <cstddef>
#include <memory>

#include "convert/AreaResampler.h"

enum class DirectDecode {
    Decoded,     // image holds the picture: Format_RGB32, or Format_ARGB32 (straight) with alpha
    Unsupported, // a kind these decoders leave to Qt; nothing was decided about the file
    NotAPicture, // the header cannot be read
    Damaged,     // the header reads, the data does not: broken, or ends early
    TooLarge,    // beyond the decode limits, or no memory for the picture
};

// What the first bytes say the file is.
enum class SniffedFormat { Jpeg, Png, Other };
SniffedFormat SniffFormat(const uchar* data, std::size_t size);

// The picture upright: the orientation tag of the file's Exif block (APP1) applied, all eight
// values, by placing the decoded rows where the tag puts them (no second frame). A file
// without a readable tag comes out as stored.
DirectDecode DecodeJpeg(const uchar* data, std::size_t size, QImage& image);
DirectDecode DecodePng(const uchar* data, std::size_t size, QImage& image);

// The same pictures as their rows are decoded, for the stretch: no frame of the whole picture.
// Finish, called after the rows, says whether they were whole (Decoded) or Damaged. The data must
// outlive the stream.
class StreamedPicture : public RowSource {
public:
    virtual DirectDecode Finish() = 0;
};

// A stream when the file can be read row by row and its rows are the picture's (no orientation
// tag that moves them, not interlaced), result Decoded. Otherwise null, and result says why:
// Unsupported when the file must be decoded whole (DecodeJpeg / DecodePng, or Qt), or the
// refusal.
std::unique_ptr<StreamedPicture> StreamJpeg(const uchar* data, std::size_t size, DirectDecode& result);
std::unique_ptr<StreamedPicture> StreamPng(const uchar* data, std::size_t size, DirectDecode& result);

// The size a JPEG's or PNG's header claims, read without decoding anything; false when it cannot
// be read (the decoders then say why).
bool HeaderSize(const uchar* data, std::size_t size, int& width, int& height);
// The JPEG part of it (libjpeg reads the header).
bool JpegHeaderSize(const uchar* data, std::size_t size, int& width, int& height);

// The claimed size is within what Raster::Load takes (non-negative sizes).
bool WithinDecodeLimits(qint64 width, qint64 height);
