// DecodePng: libpng straight into the raster layouts, as Qt's PNG reader would give them.
//
// Qt's reader (the same libpng) makes grey files Grayscale8 or a grey colour table, palette
// files Indexed8 with the palette's colours and tRNS alphas, everything else (A)RGB32, and
// applies no gamma; Raster::Load then widens all of it to (A)RGB32. Here libpng's own
// transformations widen grey and add the filler while reading, so there is no second pass;
// palette indices are read into the start of each row and widened in place, with Qt's rule for
// an index beyond the palette (entry 0). 16-bit files and grey files with a transparent colour
// are left to Qt.
//
// Like Qt: libpng's defaults for errors and CRCs (benign errors are warnings), the largest
// inflate window, and a file that lacks only the final CRC of IEND read as if it were there.
// Unlike Qt: no chunk may claim more than the file holds, and compressed text or profiles
// inflate to at most the file's size or 8 MiB (more is dropped as libpng drops any bad
// ancillary chunk), so a forged length costs nothing; warnings are not printed.

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <new>

#include <png.h>

#include "convert/DirectDecoding.h"

namespace {

constexpr std::size_t kMetadataFloor = 8u << 20;

struct Input {
    const uchar* data;
    std::size_t size;
    std::size_t position = 0;
    bool atEnd = false; // reading the chunks after the picture
};

extern "C" void PngReadFromMemory(png_structp png, png_bytep out, png_size_t length)
{
    auto* input = static_cast<Input*>(png_get_io_ptr(png));
    const std::size_t left = input->size - input->position;
    if (input->atEnd && left < 4 && length == 4) {
        // Some writers leave off IEND's CRC; Qt reads such files, so the CRC is supplied.
        static const uchar kEndCrc[4] = {0xae, 0x42, 0x60, 0x82};
        std::memcpy(out, kEndCrc, 4);
        input->position = input->size;
        return;
    }
    if (length > left)
        png_error(png, "Read Error");
    std::memcpy(out, input->data + input->position, length);
    input->position += length;
}

extern "C" void PngIgnoreWarning(png_structp, png_const_charp)
{
}

extern "C" void PngExitOnError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

struct Reader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_infop end = nullptr;
    ~Reader()
    {
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, end ? &end : nullptr);
    }
};

enum class Layout { Direct, Palette };

quint32 BigEndian32(const uchar* at)
{
    return quint32(at[0]) << 24 | quint32(at[1]) << 16 | quint32(at[2]) << 8 | quint32(at[3]);
}

// False when a chunk before IEND claims more bytes than the file holds. libpng would reserve
// (and clear) the whole claim before finding out, gigabytes for a forged length; such a file
// ends early, so it is damaged either way. Only IEND may lack its CRC, as in ReadFromMemory.
bool ChunksFitTheFile(const uchar* data, std::size_t size)
{
    std::size_t at = 8;
    while (at + 8 <= size) {
        const std::size_t length = BigEndian32(data + at);
        const bool end = std::memcmp(data + at + 4, "IEND", 4) == 0;
        const std::size_t left = size - at - 8;
        if (length > left)
            return false;
        if (end)
            return true;
        if (left - length < 4)
            return false;
        at += 12 + length;
    }
    return at <= size;
}

// What libpng is set to produce, by Qt's choice of format for the same file. Returns false when
// Qt's reader would make a format that these steps do not reproduce.
bool ChooseTransforms(png_structp png, png_infop info, Layout& layout, QImage::Format& format,
                      quint32 table[256])
{
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colour = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, nullptr, nullptr, nullptr);
    const bool transparentColour = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (depth == 16)
        return false;
    layout = Layout::Direct;
    format = QImage::Format_RGB32;
    switch (colour) {
    case PNG_COLOR_TYPE_GRAY:
        if (transparentColour)
            return false;
        png_set_expand_gray_1_2_4_to_8(png);
        png_set_gray_to_rgb(png);
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        png_set_gray_to_rgb(png);
        format = QImage::Format_ARGB32;
        break;
    case PNG_COLOR_TYPE_RGB:
        if (transparentColour) {
            png_set_tRNS_to_alpha(png);
            format = QImage::Format_ARGB32;
        } else {
            png_set_filler(png, 0xff, PNG_FILLER_AFTER);
        }
        png_set_bgr(png);
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        format = QImage::Format_ARGB32;
        png_set_bgr(png);
        break;
    case PNG_COLOR_TYPE_PALETTE: {
        png_colorp palette = nullptr;
        int count = 0;
        if (!png_get_PLTE(png, info, &palette, &count) || count > 256)
            return false;
        png_bytep alphas = nullptr;
        int alphaCount = 0;
        png_color_16p unused = nullptr;
        if (!png_get_tRNS(png, info, &alphas, &alphaCount, &unused) || !alphas)
            alphaCount = 0;
        for (int i = 0; i < count; ++i) {
            const int alpha = i < alphaCount ? alphas[i] : 0xff;
            table[i] = quint32(alpha) << 24 | quint32(palette[i].red) << 16 | quint32(palette[i].green) << 8 |
                       palette[i].blue;
        }
        // Qt's colour table has two entries for a 1-bit file (black and white until the palette
        // says otherwise) and clears an index beyond a longer palette to 0.
        const int tableSize = depth == 1 ? 2 : count;
        for (int i = count; i < 256; ++i)
            table[i] = depth == 1 && i == 1 ? 0xFFFFFFFFu : table[0];
        bool alpha = false;
        for (int i = 0; i < tableSize; ++i)
            alpha = alpha || (table[i] >> 24) != 0xff;
        format = alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
        if (depth < 8)
            png_set_packing(png);
        layout = Layout::Palette;
        break;
    }
    default:
        return false;
    }
    return true;
}

// Palette indices fill the first width bytes of each row; widened from the right end, so no
// index is overwritten before it is read.
void WidenPaletteRows(QImage& image, const quint32 table[256])
{
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        uchar* row = image.scanLine(y);
        auto* pixels = reinterpret_cast<quint32*>(row);
        for (int x = width - 1; x >= 0; --x)
            pixels[x] = table[row[x]];
    }
}

DirectDecode Decode(Reader& r, Input& input, QImage& image, png_bytepp rows, png_uint_32 rowCount)
{
    volatile bool headerRead = false;
    if (setjmp(png_jmpbuf(r.png)))
        return headerRead ? DirectDecode::Damaged : DirectDecode::NotAPicture;

    png_set_read_fn(r.png, &input, PngReadFromMemory);
#if defined(PNG_SET_OPTION_SUPPORTED) && defined(PNG_MAXIMUM_INFLATE_WINDOW)
    png_set_option(r.png, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);
#endif
    png_set_chunk_malloc_max(r.png, std::max<png_alloc_size_t>(input.size, kMetadataFloor));
    png_read_info(r.png, r.info);
    headerRead = true;

    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colour = 0;
    int interlace = 0;
    png_get_IHDR(r.png, r.info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    if (!WithinDecodeLimits(width, height))
        return DirectDecode::TooLarge;
    if (height > rowCount)
        return DirectDecode::NotAPicture;
    Layout layout = Layout::Direct;
    QImage::Format format = QImage::Format_RGB32;
    quint32 table[256];
    if (!ChooseTransforms(r.png, r.info, layout, format, table))
        return DirectDecode::Unsupported;
    png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
    const std::size_t rowBytes = png_get_rowbytes(r.png, r.info);
    if (rowBytes > std::size_t(width) * 4)
        return DirectDecode::Unsupported;

    image = QImage(int(width), int(height), format);
    if (image.isNull())
        return DirectDecode::TooLarge;
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = image.scanLine(int(y));
    png_read_image(r.png, rows);
    if (layout == Layout::Palette)
        WidenPaletteRows(image, table);
    input.atEnd = true;
    png_read_end(r.png, r.end);
    return DirectDecode::Decoded;
}

} // namespace

DirectDecode DecodePng(const uchar* data, std::size_t size, QImage& image)
{
    Reader r;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngExitOnError, PngIgnoreWarning);
    if (!r.png)
        return DirectDecode::TooLarge;
    r.info = png_create_info_struct(r.png);
    r.end = png_create_info_struct(r.png);
    if (!r.info || !r.end)
        return DirectDecode::TooLarge;
    // The row table is made before decoding starts, so that nothing with a destructor is left
    // behind by a long jump; its size is known only from the header, hence the first look.
    if (size < 24 || SniffFormat(data, size) != SniffedFormat::Png)
        return DirectDecode::NotAPicture;
    const png_uint_32 claimedWidth = BigEndian32(data + 16);
    const png_uint_32 claimedHeight = BigEndian32(data + 20);
    if (std::memcmp(data + 12, "IHDR", 4) == 0 && !WithinDecodeLimits(claimedWidth, claimedHeight))
        return DirectDecode::TooLarge;
    if (!ChunksFitTheFile(data, size))
        return DirectDecode::Damaged;
    std::unique_ptr<png_bytep[]> rows;
    const png_uint_32 rowCount = std::max<png_uint_32>(claimedHeight, 1);
    try {
        rows.reset(new png_bytep[rowCount]);
    } catch (const std::bad_alloc&) {
        return DirectDecode::TooLarge;
    }
    Input input{data, size};
    const DirectDecode result = Decode(r, input, image, rows.get(), rowCount);
    if (result != DirectDecode::Decoded)
        image = QImage();
    return result;
}
