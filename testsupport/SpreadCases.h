// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A double page and what the spread options make of it, for every way in that names them: the
// companion's flags and the window's options file. Each test runs the table through its own way.

#include <QImage>
#include <ostream>
#include <vector>

// A double page 700 x 600 whose left half is black and right half white: the halves of a split
// show by their centres which came first.
inline QImage HalfBlackSpread()
{
    QImage image(700, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 350; ++x)
            image.setPixel(x, y, qRgb(0, 0, 0));
    return image;
}

// The centre of a page: not looked at (the turned whole, half black there), black or white.
enum class SpreadCentre { Whole, Black, White };

struct SpreadCase {
    const char* name;
    const char* spreads; // the value of --spreads and of the file's spreads=
    const char* order;   // the value of --order and of order=
    std::vector<SpreadCentre> pages;
};

inline void PrintTo(const SpreadCase& c, std::ostream* out)
{
    *out << c.name;
}

inline std::vector<SpreadCase> SpreadCases()
{
    constexpr SpreadCentre whole = SpreadCentre::Whole;
    constexpr SpreadCentre black = SpreadCentre::Black;
    constexpr SpreadCentre white = SpreadCentre::White;
    return {
        {"Turned", "turn", "rtl", {whole}},
        {"SplitLeftHalfFirst", "split", "ltr", {black, white}},
        {"SplitRightHalfFirst", "split", "rtl", {white, black}},
        {"BothWholeThenHalves", "both", "ltr", {whole, black, white}},
        {"BothWholeThenHalvesRightFirst", "both", "rtl", {whole, white, black}},
    };
}
