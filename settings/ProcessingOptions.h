// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ProcessingOptions: how pictures are prepared before they become pages, beyond the page rule.
//
// Comics, manga and scans want more than "turn, fit, grey, quantise": double pages split in
// reading order, margins cropped, long strips cut into pages, the tone lifted, another quantiser.
// Every field's default is the page rule itself, so a default record gives exactly the pages the
// program always made. The record lives beside PageSettings, never in it: the 128-byte file
// stays as it is, and these options have a file of their own (ProcessingOptionsFile.h).
//
// Each option has one name, used alike by the companion's flags and the options file.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

#include "settings/TextOptions.h"

// The order in which the two halves of a split double page are written.
enum class ReadingOrder { LeftToRight, RightToLeft };

// What becomes of a picture wider than tall.
enum class SpreadHandling {
    Turn,  // one page, turned a quarter anticlockwise (the page rule)
    Split, // two pages, its halves in reading order
    Both,  // the turned whole first, then the halves
};

// Which margins are cropped away before fitting.
enum class CropMode {
    Off,     // none (PDFs still have their blank margins trimmed unless told otherwise)
    Margins, // rows and columns of nearly only paper tone at the edges
    Numbers, // as Margins, after small isolated marks near an edge (page numbers, specks) are ignored
};

// The quantiser that the Dither switch selects.
enum class DiffusionKernel {
    FloydSteinberg, // the page rule's error diffusion exactly
    Atkinson,
    SierraLite,
    Stucki,
    Bayer, // ordered, 8 x 8
};

inline constexpr int kCropStrengthMin = 0;
inline constexpr int kCropStrengthMax = 3;
inline constexpr double kGammaMin = 0.5;
inline constexpr double kGammaMax = 3.0;
inline constexpr int kContrastMin = -100;
inline constexpr int kContrastMax = 100;

struct ProcessingOptions {
    ReadingOrder order = ReadingOrder::LeftToRight;
    SpreadHandling spreads = SpreadHandling::Turn;
    CropMode crop = CropMode::Off;
    int cropStrength = 1;   // 0 (most careful) .. 3 (most eager)
    bool strips = false;    // cut a long vertical strip into pages at its panel gaps
    double gamma = 1.0;     // grey = 255 * (grey / 255) ^ gamma: above 1 darkens the mid-greys
    bool autolevel = false; // stretch the darkest and lightest 0.5 % to black and white
    int contrast = 0;       // -100 .. 100: the greys spread from (or drawn to) the middle grey
    DiffusionKernel kernel = DiffusionKernel::FloydSteinberg;
    bool serpentine = false; // diffuse every other row right to left
    // How text files and pasted text are read and set; pictures take none of it.
    TextOptions text;
    // A PDF's text set anew as text pages (with the settings record's font and text's direction of
    // writing) instead of its pages drawn; a page without text is still drawn.
    bool reflow = false;

    friend bool operator==(const ProcessingOptions&, const ProcessingOptions&) = default;

    // True when the grey values reach the quantiser untouched.
    bool ToneIsIdentity() const { return gamma == 1.0 && !autolevel && contrast == 0; }
    // True when the dithering quantiser is the page rule's Floyd-Steinberg.
    bool DiffusionIsPlain() const { return kernel == DiffusionKernel::FloydSteinberg && !serpentine; }
    // True when a picture stays one picture, uncut and uncropped, before the page rule.
    bool ShapeIsPlain() const { return spreads == SpreadHandling::Turn && crop == CropMode::Off && !strips; }
};

// The names of each option's values, as flags and the file spell them ("ltr", "sierra-lite").
QString NameOf(ReadingOrder order);
QString NameOf(SpreadHandling spreads);
QString NameOf(CropMode crop);
QString NameOf(DiffusionKernel kernel);

// A value from its name (exactly as NameOf spells it), or nothing.
std::optional<ReadingOrder> ReadingOrderNamed(QStringView name);
std::optional<SpreadHandling> SpreadHandlingNamed(QStringView name);
std::optional<CropMode> CropModeNamed(QStringView name);
std::optional<DiffusionKernel> DiffusionKernelNamed(QStringView name);

// Every value's name in order, for help texts and completion ("fs|atkinson|...").
QStringList ReadingOrderNames();
QStringList SpreadHandlingNames();
QStringList CropModeNames();
QStringList DiffusionKernelNames();

// Numbers as the flags and the file take them: a decimal within the option's range, or nothing.
std::optional<int> CropStrengthFrom(QStringView text);
std::optional<double> GammaFrom(QStringView text);
std::optional<int> ContrastFrom(QStringView text);
