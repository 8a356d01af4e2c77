// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The quantisers that --kernel chooses besides the page rule's plain Floyd-Steinberg.
//
// Input is a row-major buffer of width x height greys (top row first, 0 black .. 255 white);
// output one level 0..15 a byte into levels, rows levelsStride bytes apart.
//
// Error diffusion keeps the page rule's quantising step for every kernel, so they differ only
// in where the error goes: a value of 255 or more counts as 255 (level 15), anything below as
// floor(v / 16) * 16 (level floor(v / 16)); the error v - q is never negative; shares that would
// leave the page are dropped. Weights (x to the right in the direction of the row, y down):
//   fs           7/16 (1,0); 3/16 (-1,1) 5/16 (0,1) 1/16 (1,1)
//   atkinson     1/8 each at (1,0) (2,0) (-1,1) (0,1) (1,1) (0,2); the other 2/8 are dropped
//   sierra-lite  2/4 (1,0); 1/4 (-1,1) 1/4 (0,1)
//   stucki       8/42 (1,0) 4/42 (2,0); 2 4 8 4 2 /42 at (-2..2,1); 1 2 4 2 1 /42 at (-2..2,2)
// serpentine runs the odd rows (1, 3, ...) right to left with the kernel mirrored.
//
// Bayer is ordered dithering with the 8 x 8 threshold matrix M: level = floor(v / 17 + (M + 0.5)
// / 64) clamped to 0..15, against the colour table's own greys (17 * level), so a grey of
// exactly 17 * i gives level i everywhere.

#include <QtGlobal>

#include "settings/ProcessingOptions.h"

// Any kernel but Bayer; consumes buffer (the errors are added into it).
void DiffuseWithKernel(double* buffer, int width, int height, DiffusionKernel kernel, bool serpentine,
                       uchar* levels, qsizetype levelsStride);

void DitherOrdered(const double* buffer, int width, int height, uchar* levels, qsizetype levelsStride);
