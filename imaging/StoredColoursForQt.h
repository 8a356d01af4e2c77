// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What Qt's plugins are handed so that they give a file's stored colours, where they would not
// from the file as it is (transparency is not drawn, so a mark that only says which pixels are
// transparent can be left out of what the plugin reads):
// - a 2-, 4- or 8-bit grey PNG or a 16-bit RGB PNG with a transparent colour, without its tRNS
//   chunk: Qt's reader paints the transparent grey black, and reads the 16-bit RGB file as if
//   each pixel had an alpha sample (the picture squeezed, its channels mixed);
// - a palette PNG whose palette is shorter than its bit depth can index, with the palette filled
//   up with black: Qt's reader turns an index beyond the palette into index 0, and such an index
//   is drawn black (Raster.h);
// - a TIFF whose alpha is marked unassociated, marked unspecified instead: libtiff's RGBA reader,
//   which Qt's plugin uses, multiplies unassociated colours by alpha (black where transparent),
//   and leaves them as stored when the alpha is unspecified.

#include <QByteArray>
#include <QByteArrayView>

// The bytes for Qt's plugins to read in place of the file's, or an empty array when the file's
// own bytes give its stored colours.
QByteArray StoredColoursInput(QByteArrayView file);
