// SPDX-License-Identifier: GPL-3.0-or-later
#include "testsupport/TaggedJpeg.h"

#include <QBuffer>

// Puts Exif data into a JPEG by splicing bytes: Qt encodes the picture, and the segment goes in
// after the first two bytes, the SOI marker. JpegWithOrientation feeds it the block that
// OrientationTiff builds.
QByteArray JpegWithExif(const QImage& picture, const QByteArray& tiff)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "jpeg", 95);
    const QByteArray exif = QByteArray("Exif\0\0", 6) + tiff;
    // The length counts its own two bytes but not the marker: a 26-byte orientation block makes 32
    // bytes of Exif and a length of 34.
    const int length = int(exif.size()) + 2;
    const QByteArray segment = QByteArray::fromHex("ffe1") + char(length >> 8) + char(length & 0xFF) + exif;
    return jpeg.left(2) + segment + jpeg.mid(2);
}

QByteArray OrientationTiff(int tag, ExifByteOrder order)
{
    const bool little = order == ExifByteOrder::LittleEndian;
    // The SHORT value sits in the first two of the entry's four value bytes.
    const QByteArray value = little ? QByteArray(1, char(tag)) + QByteArray(3, '\0')
                                    : QByteArray(1, '\0') + QByteArray(1, char(tag)) + QByteArray(2, '\0');
    // Byte-order mark, 42 and the directory's offset 8; then one entry of type SHORT, count 1, and
    // a zero offset for no further directory.
    QByteArray tiff = little ? QByteArray::fromHex("49492a0008000000"
                                                   "0100"
                                                   "12010300"
                                                   "01000000") +
                                   value + QByteArray::fromHex("00000000")
                             : QByteArray::fromHex("4d4d002a00000008"
                                                   "0001"
                                                   "01120003"
                                                   "00000001") +
                                   value + QByteArray::fromHex("00000000");
    return tiff;
}

QByteArray JpegWithOrientation(const QImage& picture, int tag, ExifByteOrder order)
{
    return JpegWithExif(picture, OrientationTiff(tag, order));
}
