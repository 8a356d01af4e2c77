// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// HEIF files whose primary image is a grid, made in code around a tile libheif encoded.

#include <QByteArray>
#include <QSize>

// A grid of rows x columns tiles, all the one coded picture of tile (a HEIC file libheif wrote),
// composed at output; its own size box claims claimed. Empty when tile cannot be taken apart.
QByteArray HeifGrid(const QByteArray& tile, int rows, int columns, QSize output, QSize claimed);
