// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The benchmark's input files, made once per run in a temporary folder.

#include <QImage>
#include <QString>

// Photo-like content: smooth gradients with texture and some hard edges, so that decoders and
// the resampler see neither a flat picture nor pure noise.
QImage PhotoLikePicture(int width, int height);

struct BenchmarkFiles {
    QString page600x700Png; // exactly the page's size
    QString photo12MpJpeg;  // 4000 x 3000, landscape: turned and fitted
    QString scanA4Png;      // 2480 x 3508, portrait: fitted
    QString outputFolder;
};

// Writes the files on first use; later calls return the same paths.
const BenchmarkFiles& Files();
