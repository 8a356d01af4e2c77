// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// JPEGs written with libjpeg itself, in the forms Qt's writer does not offer: any chroma
// sampling, progressive scans, restart markers, grey or CMYK samples, an Exif segment.

#include <QByteArray>
#include <QImage>

enum class JpegColour {
    Rgb,  // stored as YCbCr
    Grey, // one component: the picture's grey
    Cmyk, // inverted, as Adobe's writers store it and Qt's reader takes it: red, green and blue
          // become the first three samples, and no black ink
};

struct JpegForm {
    int quality = 90;
    JpegColour colour = JpegColour::Rgb;
    int hSampling = 2; // of the luma component, chroma 1 x 1 (Rgb only)
    int vSampling = 2;
    bool progressive = false;
    int restartRows = 0;
    QByteArray exifTiff; // when not empty, written in an Exif segment (from its byte-order mark)
};

QByteArray WriteJpeg(const QImage& picture, const JpegForm& form);
