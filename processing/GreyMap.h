// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// GreyMap: a picture's greys at one byte a pixel, for finding margins, gutters and gaps.
//
// Only measuring uses it; the page's own greys are the converter's exact ones. grey = (77 R +
// 150 G + 29 B) >> 8, colours as stored (alpha ignored), rows top first.

#include <QtGlobal>
#include <vector>

#include "imaging/Raster.h"

class GreyMap {
public:
    explicit GreyMap(const Raster& picture);
    GreyMap(int width, int height, std::vector<uchar> greys);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    uchar At(int x, int y) const { return m_greys[size_t(y) * size_t(m_width) + size_t(x)]; }
    const uchar* Row(int y) const { return m_greys.data() + size_t(y) * size_t(m_width); }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<uchar> m_greys;
};

// How close to a tone a line of pixels must stay to count as empty: within tolerance of it for
// all but a share of its pixels (and one pixel, however short the line).
struct Evenness {
    int tolerance = 16;
    double strayShare = 0.005;
};

// The most common grey of the picture's outermost frame of pixels (two deep): its paper.
int PaperTone(const GreyMap& greys);

// True when row y, between columns [from, to), keeps within the tone as evenness says.
bool RowIsEven(const GreyMap& greys, int y, int from, int to, int tone, const Evenness& evenness);
// The same for column x between rows [from, to).
bool ColumnIsEven(const GreyMap& greys, int x, int from, int to, int tone, const Evenness& evenness);

// The most common grey of row y / column x: the tone a gap or a gutter has, whatever it is.
int RowTone(const GreyMap& greys, int y);
int ColumnTone(const GreyMap& greys, int x);
