// SPDX-License-Identifier: GPL-3.0-or-later
#include "testsupport/JpegWriting.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace {

// Encodes a picture as a JPEG in memory with libjpeg. WriteJpeg sets up the compressor from the
// form, then passes the picture on one row at a time through FillRow, which lays out the samples
// for the chosen colour. Components, ColourSpace and FillRow must agree on the number of samples
// per pixel, since the row buffer is sized from the first and filled by the last.
int Components(JpegColour colour)
{
    switch (colour) {
    case JpegColour::Grey:
        return 1;
    case JpegColour::Cmyk:
        return 4;
    case JpegColour::Rgb:
        break;
    }
    return 3;
}

J_COLOR_SPACE ColourSpace(JpegColour colour)
{
    switch (colour) {
    case JpegColour::Grey:
        return JCS_GRAYSCALE;
    case JpegColour::Cmyk:
        return JCS_CMYK;
    case JpegColour::Rgb:
        break;
    }
    return JCS_RGB;
}

void FillRow(const QRgb* in, int width, JpegColour colour, std::vector<JSAMPLE>& row)
{
    for (int x = 0; x < width; ++x) {
        const auto at = std::size_t(x);
        switch (colour) {
        case JpegColour::Grey:
            row[at] = JSAMPLE(qGray(in[x]));
            break;
        case JpegColour::Rgb:
            row[3 * at] = JSAMPLE(qRed(in[x]));
            row[3 * at + 1] = JSAMPLE(qGreen(in[x]));
            row[3 * at + 2] = JSAMPLE(qBlue(in[x]));
            break;
        case JpegColour::Cmyk:
            row[4 * at] = JSAMPLE(qRed(in[x]));
            row[4 * at + 1] = JSAMPLE(qGreen(in[x]));
            row[4 * at + 2] = JSAMPLE(qBlue(in[x]));
            row[4 * at + 3] = 255;
            break;
        }
    }
}

} // namespace

QByteArray WriteJpeg(const QImage& source, const JpegForm& form)
{
    // FillRow reads the scan lines as QRgb values, which needs a format of 32 bits per pixel.
    const QImage picture = source.convertToFormat(QImage::Format_RGB32);
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* memory = nullptr;
    unsigned long size = 0;
    // Given a null buffer, libjpeg allocates the output itself and leaves it to the caller to
    // free.
    jpeg_mem_dest(&info, &memory, &size);
    info.image_width = JDIMENSION(picture.width());
    info.image_height = JDIMENSION(picture.height());
    info.input_components = Components(form.colour);
    info.in_color_space = ColourSpace(form.colour);
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, form.quality, TRUE);
    // This must follow jpeg_set_defaults, which sets every sampling factor. Chroma stays at 1 x 1,
    // so luma 2 x 2 halves the chroma resolution both ways and 1 x 1 keeps it full.
    if (form.colour == JpegColour::Rgb) {
        info.comp_info[0].h_samp_factor = form.hSampling;
        info.comp_info[0].v_samp_factor = form.vSampling;
    }
    if (form.progressive)
        jpeg_simple_progression(&info);
    info.restart_in_rows = form.restartRows;
    jpeg_start_compress(&info, TRUE);
    // Extra markers are accepted only between jpeg_start_compress and the first scan line. A
    // segment holds at most 65533 bytes, which leaves 65527 for the TIFF block after the six of
    // the Exif header.
    if (!form.exifTiff.isEmpty()) {
        const QByteArray exif = QByteArray("Exif\0\0", 6) + form.exifTiff;
        jpeg_write_marker(&info, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(exif.constData()),
                          unsigned(exif.size()));
    }
    std::vector<JSAMPLE> row(std::size_t(picture.width()) * std::size_t(info.input_components));
    while (info.next_scanline < info.image_height) {
        FillRow(reinterpret_cast<const QRgb*>(picture.constScanLine(int(info.next_scanline))),
                picture.width(), form.colour, row);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // The address and size are final only after jpeg_finish_compress; the bytes are copied, so the
    // buffer can be freed below.
    QByteArray bytes(reinterpret_cast<const char*>(memory), qsizetype(size));
    jpeg_destroy_compress(&info);
    std::free(memory);
    return bytes;
}
