// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pictures through Qt's image plugins, for every kind the direct decoders (DirectDecoding.h) do
// not take, into the raster layouts of Raster.h (RGB32, or ARGB32 straight with alpha). The
// orientation tag is applied as the plugin reports it.

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QImage>

#include "imaging/RasterLoadError.h"

// From device, positioned at the start; bytes are the same data, looked at in place by the
// checks before and after decoding. out holds the picture when the result is None.
RasterLoadError LoadWithQtPlugins(QIODevice& device, QByteArrayView bytes, QImage& out);

// True for the formats Qt draws from text (SVG, SVGZ), which need fonts.
bool IsDrawingFormat(const QByteArray& format);
