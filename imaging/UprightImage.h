// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A picture that Qt's plugins decoded, put upright as its orientation tag says (ExifOrientation.h).

#include <QImage>

// A 32-bit picture (RGB32 or ARGB32) put upright as orientation says; a null image when memory
// ran out.
QImage TurnedUpright(const QImage& stored, int orientation);
