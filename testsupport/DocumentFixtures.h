// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Documents, archives and photos for the tests, all made in code.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QSizeF>
#include <QString>
#include <functional>

#include "testsupport/TaggedJpeg.h"

// One PDF page: its size in points and what is drawn on it (in points, origin top-left).
struct PdfPage {
    QSizeF size;
    std::function<void(QPainter&)> draw;
};

// Writes a PDF with these pages through QPdfWriter (no page margins); false on failure.
bool WritePdf(const QString& path, const QList<PdfPage>& pages);

// A PDF whose pages need a password that is not given (made by hand: QPdfWriter cannot lock).
QByteArray LockedPdf();
// A one-page PDF made by hand: a mediaBox-sized page turned by rotate degrees, a black square
// of 50 points at the media box's origin (its lower-left corner).
QByteArray RotatedPdf(const QSizeF& mediaBox, int rotate);

struct ArchiveFile {
    QString name;
    QByteArray bytes;
};

// Writes an archive through libarchive: format "zip" or "7zip"; passphrase: a zip protected
// by one (false when libarchive cannot). Folders are written as entries of their own.
bool WriteArchive(const QString& path, const char* format, const QList<ArchiveFile>& files,
                  const QStringList& folders = {}, const char* passphrase = nullptr);

QByteArray PngBytes(const QImage& image);
// A photo encoded by libheif: HEVC (HEIC) or AV1 (AVIF); empty when no encoder is there.
QByteArray HeifBytes(const QImage& image, bool av1);

// True when pixel (x, y) of image is dark (all channels below 128).
bool IsDark(const QImage& image, int x, int y);
// The bounding box of the dark pixels of image; empty when none.
QRect DarkBounds(const QImage& image);
