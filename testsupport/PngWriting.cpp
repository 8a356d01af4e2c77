// SPDX-License-Identifier: GPL-3.0-or-later
#include "testsupport/PngWriting.h"

#include <csetjmp>
#include <png.h>

namespace {

// Writes a PNG into a byte array with libpng. WritePngPicture checks the number of samples, packs
// them into rows, prepares palette and transparency, and then lets libpng write, its output
// arriving piece by piece in AppendPngBytes through the io pointer. PngChannels gives the samples
// per pixel both to the check and to the packing, so the two agree on the layout. SampleTo8Bits
// stands apart and only scales values.
extern "C" void AppendPngBytes(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<QByteArray*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), qsizetype(length));
}

// Given no flush function, libpng would use its own, which takes the io pointer for a FILE; here
// it is a QByteArray.
extern "C" void NoPngFlush(png_structp)
{
}

// The rows packed as PNG stores them: samples of fewer than 8 bits from the high bit down,
// 16-bit ones most significant byte first.
std::vector<std::vector<png_byte>> PackedRows(const PngPicture& picture)
{
    const int perRow = picture.width * PngChannels(picture.colourType);
    std::vector<std::vector<png_byte>> rows(static_cast<size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        std::vector<png_byte>& row = rows[size_t(y)];
        // Rounded up to whole bytes: 3 samples of 2 bits take one. The zeros matter, because
        // low-depth samples are ORed in and the padding bits stay as they are.
        row.assign(size_t((perRow * picture.depth + 7) / 8), 0);
        for (int i = 0; i < perRow; ++i) {
            const int value = picture.samples[size_t(y) * size_t(perRow) + size_t(i)];
            if (picture.depth == 16) {
                row[2 * size_t(i)] = png_byte(value >> 8);
                row[2 * size_t(i) + 1] = png_byte(value & 0xFF);
            } else {
                const int bit = i * picture.depth;
                // With depth 2, sample 1 starts at bit 2 and is shifted left by 8 - 2 - 2 = 4. A
                // value must fit in depth bits, or it spills into the sample before it.
                row[size_t(bit / 8)] |= png_byte(value << (8 - picture.depth - bit % 8));
            }
        }
    }
    return rows;
}

} // namespace

int PngChannels(int colourType)
{
    switch (colourType) {
    case kPngRgb:
        return 3;
    case kPngGreyAlpha:
        return 2;
    case kPngRgba:
        return 4;
    default:
        return 1;
    }
}

int SampleTo8Bits(int value, int depth)
{
    // Adding half the divisor rounds to the nearest: 128 gives 0, 129 gives 1.
    if (depth == 16)
        return (value * 255 + 32767) / 65535;
    // Exact for depths 1, 2, 4 and 8, as 255 is a multiple of 1, 3, 15 and 255: the 2-bit value 2
    // gives 170.
    return value * 255 / ((1 << depth) - 1);
}

QByteArray WritePngPicture(const PngPicture& picture)
{
    // PackedRows indexes the samples without a check of its own and relies on this one.
    if (picture.samples.size() !=
        size_t(picture.width) * size_t(picture.height) * size_t(PngChannels(picture.colourType)))
        return {};
    std::vector<std::vector<png_byte>> rows = PackedRows(picture);
    std::vector<png_bytep> pointers;
    pointers.reserve(rows.size());
    for (auto& row : rows)
        pointers.push_back(row.data());
    std::vector<png_color> palette;
    std::vector<png_byte> alphas;
    for (const QRgb colour : picture.palette) {
        palette.push_back(
            png_color{png_byte(qRed(colour)), png_byte(qGreen(colour)), png_byte(qBlue(colour))});
        alphas.push_back(png_byte(qAlpha(colour)));
    }
    // Palette entries that tRNS leaves out count as opaque, so trailing 255s are dropped: alphas
    // 0, 255, 128, 255 become 0, 255, 128. A fully opaque palette gets no tRNS at all.
    while (!alphas.empty() && alphas.back() == 255)
        alphas.pop_back();
    png_color_16 key{};
    if (picture.transparentColour) {
        const std::vector<int>& c = *picture.transparentColour;
        key.gray = png_uint_16(c.at(0));
        if (picture.colourType == kPngRgb) {
            key.red = png_uint_16(c.at(0));
            key.green = png_uint_16(c.at(1));
            key.blue = png_uint_16(c.at(2));
        }
    }

    QByteArray bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // An error in libpng jumps back to here. The containers are declared above, so the jump skips
    // none of their destructors.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &bytes, AppendPngBytes, NoPngFlush);
    png_set_check_for_invalid_index(png, 0);
    png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), picture.depth,
                 picture.colourType, picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (picture.colourType == kPngPalette) {
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
        if (!alphas.empty())
            png_set_tRNS(png, info, alphas.data(), int(alphas.size()), nullptr);
    } else if (picture.transparentColour) {
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    // For an interlaced picture this call makes all the passes itself, from the same full rows.
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}
