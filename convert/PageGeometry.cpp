// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/PageGeometry.h"

#include "convert/DevicePageWriter.h"

namespace {

constexpr double kPageAspect = 0.8571428571428571; // the double nearest 600 / 700
constexpr double kAspectTolerance = 1e-7;

} // namespace

QRect FitTarget(int width, int height)
{
    const double sourceWidth = width;
    const double sourceHeight = height;
    const double ratio = sourceWidth / sourceHeight;
    double x = 0.0;
    double y = 0.0;
    double w = kDevicePageWidth;
    double h = kDevicePageHeight;
    const double difference = ratio - kPageAspect;
    // The tolerance comes first: 582 x 679 would otherwise truncate to 599 wide.
    if (difference >= -kAspectTolerance && difference <= kAspectTolerance) {
        // fills the page
    } else if (ratio > kPageAspect) {
        // A 600 x 600 picture gives h = 600 and y = 50, equal white above and below.
        h = (kDevicePageWidth / sourceWidth) * sourceHeight;
        y = (kDevicePageHeight - h) * 0.5;
    } else {
        // A 300 x 700 picture gives w = 300 and x = 150, white on both sides.
        w = (kDevicePageHeight / sourceHeight) * sourceWidth;
        x = (kDevicePageWidth - w) * 0.5;
    }
    // A 1 x 1400 picture gives w = 0.5, truncated to 0: the rectangle is then empty, which
    // DrawCanvasPixels and Streams test for.
    return QRect(int(x), int(y), int(w), int(h));
}
