// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text pages' hand-over PNG: a text page written for the converter to read straight back.
//
// A text page is black on white with grey antialiasing, so every pixel is neutral (R = G = B).
// Such a page is written as an 8-bit grey PNG, uncompressed (stored deflate blocks, no row
// filters): a third of the bytes of RGB and none of the encoder's filter search. The converter
// loads it as the same 24-bit picture, so the page it makes is the same. A page with any
// coloured pixel goes through Raster::Save as a 24-bit PNG instead.
//
// Returns false, with a sentence in error, when the file could not be written.

#include <QImage>
#include <QString>

// The grey PNG of image (Format_RGB32, every pixel neutral); empty when a pixel is not neutral.
QByteArray EncodeNeutralPng(const QImage& image);

// The bytes SaveIntermediatePng writes: the grey PNG, or a fast 24-bit PNG when a pixel is
// coloured. Empty when the image cannot be encoded.
QByteArray EncodeIntermediatePng(const QImage& image);

bool SaveIntermediatePng(const QImage& image, const QString& path, QString* error = nullptr);
