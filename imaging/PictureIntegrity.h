// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PictureEndsEarly: whether a picture file's own structure shows that its data stops before the
// picture does, for the formats whose Qt readers then still give a picture (the rest filled grey
// or black) or first allocate whatever a header claims.
//
//   bmp  uncompressed: fewer pixel bytes than the header's rows need; RLE: the codes end before
//        the end-of-picture code and before the last row
//   gif  the first image's data blocks end before their terminator
//   jpeg no end-of-image marker after the last scan
//   png  a chunk reaches past the end of the file (a small file that claims gigabytes is cut
//        short by definition), or the file ends before IEND
//   xbm  the pixel list is not closed
//
// format is QImageReader's name for it ("bmp", "jpeg", ...); any other format gives false, so
// its reader's own verdict stands. bytes is the whole file.

#include <QByteArray>
#include <QByteArrayView>

bool PictureEndsEarly(const QByteArray& format, QByteArrayView bytes);

// Whether a part of the file claims far more bytes than the file holds (a PNG chunk whose length
// reaches more than a megabyte past the end): its reader would allocate what the claim says before
// it finds the data missing, so the file is refused before it is decoded.
bool PictureClaimsPastItsEnd(const QByteArray& format, QByteArrayView bytes);
