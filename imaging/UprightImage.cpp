// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/UprightImage.h"

#include "imaging/ExifOrientation.h"

// Copies each stored pixel to its upright place, walking the source in row order while the
// placement's origin and steps say where it lands. Orientations 5 to 8 swap the sides, so 40 x 20
// becomes 20 x 40; 1 and values outside 1 to 8 return the picture unchanged.
QImage TurnedUpright(const QImage& stored, int orientation)
{
    if (orientation <= 1 || orientation > 8)
        return stored;
    const bool across = orientation >= 5;
    QImage upright(across ? stored.height() : stored.width(), across ? stored.width() : stored.height(),
                   stored.format());
    if (upright.isNull())
        return upright;
    // Counted in pixels, not bytes, because out is a quint32 pointer.
    const qsizetype stride = upright.bytesPerLine() / 4;
    const Placement placement = OrientationPlacement(orientation, stored.width(), stored.height(), stride);
    auto* out = reinterpret_cast<quint32*>(upright.bits());
    for (int y = 0; y < stored.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(stored.constScanLine(y));
        quint32* line = out + placement.origin + qsizetype(y) * placement.stepY;
        for (int x = 0; x < stored.width(); ++x)
            line[qsizetype(x) * placement.stepX] = row[x];
    }
    return upright;
}
