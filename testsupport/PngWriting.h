// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PNG files written by libpng from samples given one by one, for tests that check that what a
// file stores is what a decoder gives: every colour type, bit depth, interlacing and tRNS.

#include <QByteArray>
#include <QRgb>
#include <optional>
#include <vector>

// PNG's colour types.
enum PngColourType { kPngGrey = 0, kPngRgb = 2, kPngPalette = 3, kPngGreyAlpha = 4, kPngRgba = 6 };

struct PngPicture {
    int width = 1;
    int height = 1;
    int colourType = kPngRgb;
    int depth = 8;
    bool interlaced = false;
    // width x height x channels values of depth bits, top row first (palette files: indices).
    std::vector<int> samples;
    // Palette files: the PLTE colours; an alpha below 255 goes into tRNS.
    std::vector<QRgb> palette;
    // Grey and RGB files: the transparent colour of tRNS (grey: the first value only).
    std::optional<std::vector<int>> transparentColour;
};

int PngChannels(int colourType);

// The file, or empty when libpng refused the picture. Indices beyond the palette are written as
// given.
QByteArray WritePngPicture(const PngPicture& picture);

// A sample of depth bits as an 8-bit value: low depths spread over 0..255, 16 bits rounded to
// the nearest of 0..255.
int SampleTo8Bits(int value, int depth);
