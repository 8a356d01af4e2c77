// SPDX-License-Identifier: GPL-3.0-or-later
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
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <libdeflate.h>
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

// What libpng is to produce for one file, found from its header.
struct Header {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool interlaced = false;
    Layout layout = Layout::Direct;
    QImage::Format format = QImage::Format_RGB32;
    quint32 table[256] = {};
};

// Checks made on the bytes before libpng sees them.
DirectDecode CheckBytes(const uchar* data, std::size_t size)
{
    if (size < 24 || SniffFormat(data, size) != SniffedFormat::Png)
        return DirectDecode::NotAPicture;
    if (std::memcmp(data + 12, "IHDR", 4) == 0 &&
        !WithinDecodeLimits(BigEndian32(data + 16), BigEndian32(data + 20)))
        return DirectDecode::TooLarge;
    if (!ChunksFitTheFile(data, size))
        return DirectDecode::Damaged;
    return DirectDecode::Decoded;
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
DirectDecode ReadHeader(Reader& r, Input& input, Header& header)
{
    if (setjmp(png_jmpbuf(r.png)))
        return DirectDecode::NotAPicture;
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
        return DirectDecode::TooLarge;
    if (!ChooseTransforms(r.png, r.info, header.layout, header.format, header.table))
        return DirectDecode::Unsupported;
    png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
    if (png_get_rowbytes(r.png, r.info) > std::size_t(header.width) * 4)
        return DirectDecode::Unsupported;
    return DirectDecode::Decoded;
}

// The whole picture into image, after ReadHeader; the same rule about this frame holds.
DirectDecode ReadPicture(Reader& r, Input& input, const Header& header, QImage& image, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(r.png)))
        return DirectDecode::Damaged;
    image = QImage(int(header.width), int(header.height), header.format);
    if (image.isNull())
        return DirectDecode::TooLarge;
    for (png_uint_32 y = 0; y < header.height; ++y)
        rows[y] = image.scanLine(int(y));
    png_read_image(r.png, rows);
    if (header.layout == Layout::Palette)
        WidenPaletteRows(image, header.table);
    input.atEnd = true;
    png_read_end(r.png, r.end);
    return DirectDecode::Decoded;
}

// A non-interlaced PNG's rows, decoded one at a time into two alternating row buffers.
class PngStream final : public StreamedPicture {
public:
    PngStream(const uchar* data, std::size_t size) : m_input{data, size} {}

    DirectDecode Open()
    {
        const DirectDecode checked = CheckBytes(m_input.data, m_input.size);
        if (checked != DirectDecode::Decoded)
            return checked;
        if (!MakeReader(m_reader))
            return DirectDecode::TooLarge;
        const DirectDecode header = ReadHeader(m_reader, m_input, m_header);
        if (header != DirectDecode::Decoded)
            return header;
        if (m_header.interlaced)
            return DirectDecode::Unsupported; // its rows arrive in passes: decoded whole instead
        try {
            m_rows.resize(std::size_t(m_header.width) * 8);
        } catch (const std::bad_alloc&) {
            return DirectDecode::TooLarge;
        }
        return DirectDecode::Decoded;
    }

    int Width() const override { return int(m_header.width); }
    int Height() const override { return int(m_header.height); }

    const uchar* Row(int y) override
    {
        while (m_decoded <= y && m_decoded < Height())
            DecodeNext();
        return RowBuffer(y);
    }

    DirectDecode Finish() override
    {
        Row(Height() - 1);
        if (m_failed)
            return DirectDecode::Damaged;
        if (setjmp(png_jmpbuf(m_reader.png)))
            return DirectDecode::Damaged;
        m_input.atEnd = true;
        png_read_end(m_reader.png, m_reader.end);
        return DirectDecode::Decoded;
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

// The common PNG, 8-bit grey, RGB or RGBA, not interlaced, with nothing but ancillary chunks
// beside IHDR, IDAT and IEND, every CRC right: inflated in one go by libdeflate (several times
// zlib's speed) and unfiltered here, row by row as the stretch asks. Anything else, and anything
// this path is not sure of (a bad CRC, a stream that does not give exactly the picture's bytes,
// an unknown filter), goes to libpng, which decides about it as Qt's reader would.
class InflatedPngStream final : public StreamedPicture {
public:
    // Null when the file is not one for this path.
    static std::unique_ptr<InflatedPngStream> Make(const uchar* data, std::size_t size)
    {
        auto stream = std::unique_ptr<InflatedPngStream>(new InflatedPngStream);
        return stream->Prepare(data, size) ? std::move(stream) : nullptr;
    }

    int Width() const override { return m_width; }
    int Height() const override { return m_height; }

    const uchar* Row(int y) override
    {
        while (m_done <= y && m_done < m_height)
            UnfilterNext();
        return m_rows.data() + std::size_t(y % 2) * std::size_t(m_width) * 4;
    }

    DirectDecode Finish() override
    {
        Row(m_height - 1);
        return m_failed ? DirectDecode::Damaged : DirectDecode::Decoded;
    }

private:
    InflatedPngStream() = default;

    bool Prepare(const uchar* data, std::size_t size)
    {
        if (size < 8 + 25 || std::memcmp(data + 12, "IHDR", 4) != 0 || BigEndian32(data + 8) != 13)
            return false;
        const uchar* ihdr = data + 16;
        const quint32 width = BigEndian32(ihdr);
        const quint32 height = BigEndian32(ihdr + 4);
        const int depth = ihdr[8];
        const int colour = ihdr[9];
        if (width == 0 || height == 0 || !WithinDecodeLimits(width, height) || depth != 8 || ihdr[10] != 0 ||
            ihdr[11] != 0 || ihdr[12] != 0)
            return false;
        switch (colour) {
        case PNG_COLOR_TYPE_GRAY:
            m_channels = 1;
            break;
        case PNG_COLOR_TYPE_RGB:
            m_channels = 3;
            break;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            m_channels = 4;
            break;
        default:
            return false;
        }
        m_width = int(width);
        m_height = int(height);
        m_stride = std::size_t(width) * std::size_t(m_channels) + 1;

        // Every chunk: whole, a right CRC, a name of letters; critical ones only IHDR (first),
        // one run of IDAT, IEND (last); no tRNS, which would change the layout.
        QByteArray compressed;
        bool inData = false;
        bool afterData = false;
        std::size_t at = 8;
        for (bool first = true;; first = false) {
            if (at + 12 > size)
                return false;
            const std::size_t length = BigEndian32(data + at);
            if (length > size - at - 12)
                return false;
            const uchar* type = data + at + 4;
            for (int i = 0; i < 4; ++i) {
                if (!((type[i] >= 'A' && type[i] <= 'Z') || (type[i] >= 'a' && type[i] <= 'z')))
                    return false;
            }
            if (libdeflate_crc32(0, type, length + 4) != BigEndian32(type + 4 + length))
                return false;
            const bool critical = type[0] <= 'Z';
            const bool idat = std::memcmp(type, "IDAT", 4) == 0;
            if (first != (std::memcmp(type, "IHDR", 4) == 0) || std::memcmp(type, "tRNS", 4) == 0)
                return false;
            if (idat) {
                if (afterData)
                    return false;
                inData = true;
                compressed.append(reinterpret_cast<const char*>(type + 4), qsizetype(length));
            } else {
                afterData = afterData || inData;
                if (std::memcmp(type, "IEND", 4) == 0)
                    break;
                if (critical && !first)
                    return false;
            }
            at += 12 + length;
        }
        if (!inData)
            return false;
        try {
            m_inflated.resize(m_stride * std::size_t(height));
            m_rows.resize(std::size_t(width) * 8);
            m_zeros.assign(m_stride, 0);
        } catch (const std::bad_alloc&) {
            return false;
        }
        libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
        if (!inflater)
            return false;
        const libdeflate_result result =
            libdeflate_zlib_decompress(inflater, compressed.constData(), std::size_t(compressed.size()),
                                       m_inflated.data(), m_inflated.size(), nullptr);
        libdeflate_free_decompressor(inflater);
        if (result != LIBDEFLATE_SUCCESS)
            return false;
        // An unknown filter is libpng's to report; looked for now, so that it never comes up later.
        for (int y = 0; y < m_height; ++y) {
            if (m_inflated[std::size_t(y) * m_stride] > 4)
                return false;
        }
        return true;
    }

    void UnfilterNext()
    {
        const int y = m_done++;
        uchar* row = m_inflated.data() + std::size_t(y) * m_stride + 1;
        const uchar* prior = y == 0 ? m_zeros.data() : row - m_stride;
        const std::size_t length = m_stride - 1;
        const std::size_t bpp = std::size_t(m_channels);
        switch (row[-1]) {
        case 1:
            for (std::size_t i = bpp; i < length; ++i)
                row[i] = uchar(row[i] + row[i - bpp]);
            break;
        case 2:
            for (std::size_t i = 0; i < length; ++i)
                row[i] = uchar(row[i] + prior[i]);
            break;
        case 3:
            for (std::size_t i = 0; i < bpp; ++i)
                row[i] = uchar(row[i] + (prior[i] >> 1));
            for (std::size_t i = bpp; i < length; ++i)
                row[i] = uchar(row[i] + ((unsigned(row[i - bpp]) + prior[i]) >> 1));
            break;
        case 4:
            for (std::size_t i = 0; i < bpp; ++i)
                row[i] = uchar(row[i] + prior[i]);
            // The predictor without branches: a, then b when nearer, then c when nearer still
            // (ties keep the earlier, as the rule says).
            for (std::size_t i = bpp; i < length; ++i) {
                const int a = row[i - bpp];
                const int b = prior[i];
                const int c = prior[i - bpp];
                const int pa = std::abs(b - c);
                const int pb = std::abs(a - c);
                const int pc = std::abs(a + b - 2 * c);
                int predictor = pb < pa ? b : a;
                const int nearest = pb < pa ? pb : pa;
                predictor = pc < nearest ? c : predictor;
                row[i] = uchar(row[i] + predictor);
            }
            break;
        default:
            break;
        }
        uchar* out = m_rows.data() + std::size_t(y % 2) * std::size_t(m_width) * 4;
        switch (m_channels) {
        case 1:
            for (qsizetype x = 0; x < m_width; ++x) {
                const uchar v = row[x];
                out[4 * x] = v;
                out[4 * x + 1] = v;
                out[4 * x + 2] = v;
                out[4 * x + 3] = 0xff;
            }
            break;
        case 3:
            for (qsizetype x = 0; x < m_width; ++x) {
                out[4 * x] = row[3 * x + 2];
                out[4 * x + 1] = row[3 * x + 1];
                out[4 * x + 2] = row[3 * x];
                out[4 * x + 3] = 0xff;
            }
            break;
        default:
            for (qsizetype x = 0; x < m_width; ++x) {
                out[4 * x] = row[4 * x + 2];
                out[4 * x + 1] = row[4 * x + 1];
                out[4 * x + 2] = row[4 * x];
                out[4 * x + 3] = row[4 * x + 3];
            }
            break;
        }
    }

    std::vector<uchar> m_inflated; // the filtered rows, each after its filter byte; unfiltered in place
    std::vector<uchar> m_rows;     // two rows of B, G, R, A
    std::vector<uchar> m_zeros;    // the row above the first
    std::size_t m_stride = 0;
    int m_width = 0;
    int m_height = 0;
    int m_channels = 0;
    int m_done = 0;
    bool m_failed = false;
};

} // namespace

DirectDecode DecodePng(const uchar* data, std::size_t size, QImage& image)
{
    DirectDecode result = CheckBytes(data, size);
    if (result != DirectDecode::Decoded)
        return result;
    Reader r;
    if (!MakeReader(r))
        return DirectDecode::TooLarge;
    // The row table is made before decoding starts, so that nothing with a destructor is left
    // behind by a long jump; the height is checked against the limits already.
    Input input{data, size};
    Header header;
    result = ReadHeader(r, input, header);
    if (result != DirectDecode::Decoded)
        return result;
    std::unique_ptr<png_bytep[]> rows;
    try {
        rows.reset(new png_bytep[std::max<png_uint_32>(header.height, 1)]);
    } catch (const std::bad_alloc&) {
        return DirectDecode::TooLarge;
    }
    result = ReadPicture(r, input, header, image, rows.get());
    if (result != DirectDecode::Decoded)
        image = QImage();
    return result;
}

std::unique_ptr<StreamedPicture> StreamPng(const uchar* data, std::size_t size, DirectDecode& result)
{
    if (CheckBytes(data, size) == DirectDecode::Decoded) {
        if (std::unique_ptr<InflatedPngStream> fast = InflatedPngStream::Make(data, size)) {
            result = DirectDecode::Decoded;
            return fast;
        }
    }
    auto stream = std::make_unique<PngStream>(data, size);
    result = stream->Open();
    if (result != DirectDecode::Decoded)
        return nullptr;
    return stream;
}
