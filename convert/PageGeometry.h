// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a picture goes on the 600 x 700 page.
//
// A picture of exactly the page's proportions (within 1e-7) fills the page; a relatively wider
// one spans the full width and is centred vertically; a relatively taller one spans the full
// height and is centred horizontally. Each of x, y, w, h is truncated toward zero on its own,
// so a width or height can come out 0 for an extreme strip.

#include <QRect>

// The rectangle of the page that a width x height picture (after any turn) is stretched onto.
QRect FitTarget(int width, int height);

// True when a width x height picture is landscape and gets turned a quarter anticlockwise first.
inline bool IsLandscape(int width, int height)
{
    return width > height;
}
