// SPDX-License-Identifier: GPL-3.0-or-later
// DecodePng and StreamPng: libpng straight into the raster layouts, as Qt's PNG reader would give
// them (the whole picture, or row by row); the common kinds stream through InflatedPngStream.
//
// Every kind of PNG is read here, with the pixels Qt's reader (the same libpng) gives where it
// reads the stored colours, and the stored colours where it does not (a grey or 16-bit RGB file
// with a transparent colour: QtPictureLoading.cpp). libpng's own transformations widen grey,
// round 16-bit samples and add the filler while reading, so there is no second pass; palette
// indices are read into the start of each row and widened in place. No gamma or colour profile
// is applied: the stored values are drawn.
//
// Like Qt: libpng's defaults for errors and CRCs (benign errors are warnings), the largest
// inflate window, and a file that lacks only the final CRC of IEND read as if it were there.
// Unlike Qt: no chunk may claim more than the file holds, and compressed text or profiles
// inflate to at most the file's size or 8 MiB (more is dropped as libpng drops any bad
// ancillary chunk), so a forged length costs nothing; warnings are not printed.

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <png.h>

#include "imaging/InflatedPngStream.h"
#include "imaging/PictureSniffing.h"
#include "imaging/PngDecoding.h"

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

// The raster layouts a picture is read into: without and with alpha (Raster.h).
constexpr int kOpaqueBits = 24;
constexpr int kAlphaBits = 32;

// What libpng is set to produce for the file: every kind of PNG, with transparency kept as alpha
// beside the stored colours (a transparent colour becomes alpha 0; the colour stays), 16-bit
// samples rounded to the nearest 8-bit value (as Qt rounds its 16-bit formats), no gamma.
// Returns false for a file these steps do not take (a palette of more than 256 entries).
bool ChooseTransforms(png_structp png, png_infop info, Layout& layout, int& format, quint32 table[256])
{
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colour = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, nullptr, nullptr, nullptr);
    const bool transparentColour = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    layout = Layout::Direct;
    format = kOpaqueBits;
    if (depth == 16)
        png_set_scale_16(png);
    switch (colour) {
    case PNG_COLOR_TYPE_GRAY:
        png_set_expand_gray_1_2_4_to_8(png);
        if (transparentColour) {
            png_set_tRNS_to_alpha(png);
            format = kAlphaBits;
        }
        png_set_gray_to_rgb(png);
        if (!transparentColour)
            png_set_filler(png, 0xff, PNG_FILLER_AFTER);
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        png_set_gray_to_rgb(png);
        format = kAlphaBits;
        break;
    case PNG_COLOR_TYPE_RGB:
        if (transparentColour) {
            png_set_tRNS_to_alpha(png);
            format = kAlphaBits;
        } else {
            png_set_filler(png, 0xff, PNG_FILLER_AFTER);
        }
        png_set_bgr(png);
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        format = kAlphaBits;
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
        bool alpha = false;
        for (int i = 0; i < count; ++i) {
            const int a = i < alphaCount ? alphas[i] : 0xff;
            alpha = alpha || a != 0xff;
            table[i] = quint32(a) << 24 | quint32(palette[i].red) << 16 | quint32(palette[i].green) << 8 |
                       palette[i].blue;
        }
        // An index beyond the palette names no colour (Raster.h).
        for (int i = count; i < 256; ++i)
            table[i] = kBeyondPaletteColour;
        format = alpha ? kAlphaBits : kOpaqueBits;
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
void WidenPaletteRows(const PixelView& image, const quint32 table[256])
{
    const int width = image.width;
    for (int y = 0; y < image.height; ++y) {
        uchar* row = image.Row(y);
        auto* pixels = reinterpret_cast<quint32*>(row);
        for (int x = width - 1; x >= 0; --x)
            pixels[x] = table[row[x]];
    }
}

// What libpng is to produce for one file, found from its header.
struct Header {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool interlaced = false;
    Layout layout = Layout::Direct;
    int format = kOpaqueBits; // bits a pixel of the raster layout
    quint32 table[256] = {};
};

// Checks made on the bytes before libpng sees them.
DirectResult CheckBytes(const uchar* data, std::size_t size)
{
    if (size < 24 || SniffFormat(data, size) != SniffedFormat::Png)
        return RasterLoadError::NotAPicture;
    if (std::memcmp(data + 12, "IHDR", 4) == 0 &&
        !WithinDecodeLimits(BigEndian32(data + 16), BigEndian32(data + 20)))
        return RasterLoadError::TooLarge;
    if (!ChunksFitTheFile(data, size))
        return RasterLoadError::Damaged;
    return RasterLoadError::None;
}

bool MakeReader(Reader& r)
{
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngExitOnError, PngIgnoreWarning);
    if (!r.png)
        return false;
    r.info = png_create_info_struct(r.png);
    r.end = png_create_info_struct(r.png);
    return r.info && r.end;
}

// Reads the chunks up to the picture data and sets the transformations. Between setjmp and every
// libpng call no object with a destructor lives in this frame, so a long jump skips nothing.
DirectResult ReadHeader(Reader& r, Input& input, Header& header)
{
    if (setjmp(png_jmpbuf(r.png)))
        return RasterLoadError::NotAPicture;
    png_set_read_fn(r.png, &input, PngReadFromMemory);
#if defined(PNG_SET_OPTION_SUPPORTED) && defined(PNG_MAXIMUM_INFLATE_WINDOW)
    png_set_option(r.png, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);
#endif
    png_set_chunk_malloc_max(r.png, std::max<png_alloc_size_t>(input.size, kMetadataFloor));
    png_read_info(r.png, r.info);

    int depth = 0;
    int colour = 0;
    int interlace = 0;
    png_get_IHDR(r.png, r.info, &header.width, &header.height, &depth, &colour, &interlace, nullptr, nullptr);
    header.interlaced = interlace != PNG_INTERLACE_NONE;
    if (!WithinDecodeLimits(header.width, header.height))
        return RasterLoadError::TooLarge;
    if (!ChooseTransforms(r.png, r.info, header.layout, header.format, header.table))
        return kLeftToQt;
    png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
    if (png_get_rowbytes(r.png, r.info) > std::size_t(header.width) * 4)
        return kLeftToQt;
    return RasterLoadError::None;
}

// The whole picture into image, after ReadHeader; the same rule about this frame holds.
DirectResult ReadPicture(Reader& r, Input& input, const Header& header, PixelBuffer& image, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(r.png)))
        return RasterLoadError::Damaged;
    if (!image.Create(int(header.width), int(header.height), header.format))
        return RasterLoadError::TooLarge;
    for (png_uint_32 y = 0; y < header.height; ++y)
        rows[y] = image.Row(int(y));
    png_read_image(r.png, rows);
    if (header.layout == Layout::Palette)
        WidenPaletteRows(image.View(), header.table);
    input.atEnd = true;
    png_read_end(r.png, r.end);
    return RasterLoadError::None;
}

// A non-interlaced PNG's rows, decoded one at a time into two alternating row buffers.
class PngStream final : public StreamedPicture {
public:
    PngStream(const uchar* data, std::size_t size) : m_input{data, size} {}

    DirectResult Open()
    {
        const DirectResult checked = CheckBytes(m_input.data, m_input.size);
        if (checked != RasterLoadError::None)
            return checked;
        if (!MakeReader(m_reader))
            return RasterLoadError::TooLarge;
        const DirectResult header = ReadHeader(m_reader, m_input, m_header);
        if (header != RasterLoadError::None)
            return header;
        if (m_header.interlaced)
            return kLeftToQt; // its rows arrive in passes: decoded whole instead
        try {
            m_rows.resize(std::size_t(m_header.width) * 8);
        } catch (const std::bad_alloc&) {
            return RasterLoadError::TooLarge;
        }
        return RasterLoadError::None;
    }

    int Width() const override { return int(m_header.width); }
    int Height() const override { return int(m_header.height); }

    const uchar* Row(int y) override
    {
        while (m_decoded <= y && m_decoded < Height())
            DecodeNext();
        return RowBuffer(y);
    }

    RasterLoadError Finish() override
    {
        Row(Height() - 1);
        if (m_failed)
            return RasterLoadError::Damaged;
        if (setjmp(png_jmpbuf(m_reader.png)))
            return RasterLoadError::Damaged;
        m_input.atEnd = true;
        png_read_end(m_reader.png, m_reader.end);
        return RasterLoadError::None;
    }

private:
    uchar* RowBuffer(int y) { return m_rows.data() + std::size_t(y % 2) * m_header.width * 4; }

    void DecodeNext()
    {
        uchar* row = RowBuffer(m_decoded++);
        if (m_failed)
            return;
        if (setjmp(png_jmpbuf(m_reader.png))) {
            m_failed = true;
            return;
        }
        png_read_row(m_reader.png, row, nullptr);
        if (m_header.layout == Layout::Palette) {
            auto* pixels = reinterpret_cast<quint32*>(row);
            for (int x = Width() - 1; x >= 0; --x)
                pixels[x] = m_header.table[row[x]];
        }
    }

    Input m_input;
    Reader m_reader;
    Header m_header;
    std::vector<uchar> m_rows;
    int m_decoded = 0;
    bool m_failed = false;
};

} // namespace

DirectResult DecodePng(const uchar* data, std::size_t size, PixelBuffer& image)
{
    DirectResult result = CheckBytes(data, size);
    if (result != RasterLoadError::None)
        return result;
    Reader r;
    if (!MakeReader(r))
        return RasterLoadError::TooLarge;
    // The row table is made before decoding starts, so that nothing with a destructor is left
    // behind by a long jump; the height is checked against the limits already.
    Input input{data, size};
    Header header;
    result = ReadHeader(r, input, header);
    if (result != RasterLoadError::None)
        return result;
    std::unique_ptr<png_bytep[]> rows;
    try {
        rows.reset(new png_bytep[std::max<png_uint_32>(header.height, 1)]);
    } catch (const std::bad_alloc&) {
        return RasterLoadError::TooLarge;
    }
    result = ReadPicture(r, input, header, image, rows.get());
    if (result != RasterLoadError::None)
        image.Destroy();
    return result;
}

std::unique_ptr<StreamedPicture> StreamPng(const uchar* data, std::size_t size, DirectResult& result)
{
    if (CheckBytes(data, size) == RasterLoadError::None) {
        if (std::unique_ptr<StreamedPicture> fast = MakeInflatedPngStream(data, size)) {
            result = RasterLoadError::None;
            return fast;
        }
    }
    auto stream = std::make_unique<PngStream>(data, size);
    result = stream->Open();
    if (result != RasterLoadError::None)
        return nullptr;
    return stream;
}
