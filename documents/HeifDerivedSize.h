// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sizes libheif decodes a derived primary image (a grid of tiles or an overlay) at, read
// from the file's boxes, so that a file can be refused before libheif allocates them.
//
// The size box (ispe) that libheif reports for an image need not be the size a grid or an overlay
// is composed at: a grid says its own output size, and each tile has its own. libheif allocates
// the output whole before decoding a tile, so a few hundred bytes can ask for gigabytes.

#include <QByteArray>
#include <QSize>
#include <optional>
#include <vector>

struct HeifDerivedSizes {
    bool derived = false;      // the primary image is a grid or an overlay
    QSize output;              // its composed size, when derived
    std::vector<QSize> inputs; // the size box of every tile or layer (0 x 0 where it has none)
};

// Nullopt when the boxes cannot be read: a file libheif then takes is refused as damaged.
std::optional<HeifDerivedSizes> ReadHeifDerivedSizes(const QByteArray& file);
