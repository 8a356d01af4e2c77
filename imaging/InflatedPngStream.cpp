// SPDX-License-Identifier: GPL-3.0-or-later
// The fast path for the common PNG: libdeflate inflates, the rows are unfiltered here.

#include "imaging/InflatedPngStream.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include <libdeflate.h>
#include <png.h>

#include "imaging/PictureSniffing.h"

namespace {

// Decodes a plain 8-bit PNG by inflating it whole and then turning its rows into B, G, R, A on
// demand. MakeInflatedPngStream creates the stream and runs Prepare, which checks the chunks,
// joins the IDAT data and inflates it; a refusal there becomes a null pointer. Row then calls
// UnfilterNext as far as needed, with m_done marking the progress. Unfiltering works in place and
// needs the finished row above, so it only moves forward, and callers have to ask for rows in
// rising order.
quint32 BigEndian32(const uchar* at)
{
    return quint32(at[0]) << 24 | quint32(at[1]) << 16 | quint32(at[2]) << 8 | quint32(at[3]);
}

// See the header for which files come here; the chunk walk in Prepare decides.
class InflatedPngStream final : public StreamedPicture {
public:
    InflatedPngStream() = default;

    int Width() const override { return m_width; }
    int Height() const override { return m_height; }

    // Even rows use the first half of m_rows and odd rows the second. After Row(5) rows 4 and 5
    // are readable and row 3 is overwritten, so a returned pointer holds its row only until row y
    // + 2 is produced.
    const uchar* Row(int y) override
    {
        while (m_done <= y && m_done < m_height)
            UnfilterNext();
        return m_rows.data() + std::size_t(y % 2) * std::size_t(m_width) * 4;
    }

    RasterLoadError Finish() override
    {
        Row(m_height - 1);
        return m_failed ? RasterLoadError::Damaged : RasterLoadError::None;
    }

    // False when the file is not one for this path.
    bool Prepare(const uchar* data, std::size_t size)
    {
        // The 8 signature bytes and a whole IHDR chunk: length, type, 13 bytes of data and CRC
        // make 25. The header fields below can then be read without more checks.
        if (size < 8 + 25 || std::memcmp(data + 12, "IHDR", 4) != 0 || BigEndian32(data + 8) != 13)
            return false;
        const uchar* ihdr = data + 16;
        const quint32 width = BigEndian32(ihdr);
        const quint32 height = BigEndian32(ihdr + 4);
        const int depth = ihdr[8];
        const int colour = ihdr[9];
        // The limits are tested before the casts to int and before the buffers are sized from
        // these numbers. The last three bytes are the compression, filter and interlace methods; a
        // nonzero interlace method would mean the rows are not stored in plain order.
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
        // One filter byte precedes each row's samples: an RGB row of 3 pixels takes 3 * 3 + 1 = 10
        // bytes.
        m_stride = std::size_t(width) * std::size_t(m_channels) + 1;

        // Every chunk: whole, a right CRC, a name of letters; critical ones only IHDR (first),
        // one run of IDAT, IEND (last); no tRNS, which would change the layout.
        std::vector<uchar> compressed;
        bool inData = false;
        bool afterData = false;
        std::size_t at = 8;
        for (bool first = true;; first = false) {
            // Length, type and CRC take 12 bytes around the data. Passing this test also keeps the
            // subtraction in the next one from wrapping.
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
            // The CRC covers the type and the data but not the length field, hence length + 4 from
            // type.
            if (libdeflate_crc32(0, type, length + 4) != BigEndian32(type + 4 + length))
                return false;
            // An upper-case first letter marks a critical chunk. The comparison is enough because
            // the loop above admitted letters only.
            const bool critical = type[0] <= 'Z';
            const bool idat = std::memcmp(type, "IDAT", 4) == 0;
            // Refuses both a first chunk that is not IHDR and a later one that is.
            if (first != (std::memcmp(type, "IHDR", 4) == 0) || std::memcmp(type, "tRNS", 4) == 0)
                return false;
            if (idat) {
                if (afterData)
                    return false;
                inData = true;
                compressed.insert(compressed.end(), type + 4, type + 4 + length);
            } else {
                // Another chunk after the data closes the run, so IDAT, tEXt, IDAT is refused at
                // the second IDAT.
                afterData = afterData || inData;
                if (std::memcmp(type, "IEND", 4) == 0)
                    break;
                // A palette ends up here too, even the optional one an RGB file may carry.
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
        // With a null pointer for the actual size, libdeflate reports success only if the output
        // fills the buffer exactly; a stream that gives fewer bytes fails as one that gives more
        // does.
        const libdeflate_result result = libdeflate_zlib_decompress(
            inflater, compressed.data(), compressed.size(), m_inflated.data(), m_inflated.size(), nullptr);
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

private:
    void UnfilterNext()
    {
        const int y = m_done++;
        // Skips the filter byte, which stays readable as row[-1]. The row above starts exactly one
        // stride earlier and is already unfiltered.
        uchar* row = m_inflated.data() + std::size_t(y) * m_stride + 1;
        const uchar* prior = y == 0 ? m_zeros.data() : row - m_stride;
        const std::size_t length = m_stride - 1;
        const std::size_t bpp = std::size_t(m_channels);
        switch (row[-1]) {
        case 1:
            // The first pixel has no left neighbour, which counts as zero, so it stays as it is.
            // Sums wrap modulo 256 through the cast.
            for (std::size_t i = bpp; i < length; ++i)
                row[i] = uchar(row[i] + row[i - bpp]);
            break;
        case 2:
            for (std::size_t i = 0; i < length; ++i)
                row[i] = uchar(row[i] + prior[i]);
            break;
        case 3:
            // Without a left neighbour the average is half of the byte above. Further on the sum
            // is taken wider than a byte: 200 and 101 give 301 >> 1 = 150.
            for (std::size_t i = 0; i < bpp; ++i)
                row[i] = uchar(row[i] + (prior[i] >> 1));
            for (std::size_t i = bpp; i < length; ++i)
                row[i] = uchar(row[i] + ((unsigned(row[i - bpp]) + prior[i]) >> 1));
            break;
        case 4:
            // With a and c both zero the predictor is always b, the byte above.
            for (std::size_t i = 0; i < bpp; ++i)
                row[i] = uchar(row[i] + prior[i]);
            // The predictor without branches: a, then b when nearer, then c when nearer still
            // (ties keep the earlier, as the rule says).
            for (std::size_t i = bpp; i < length; ++i) {
                const int a = row[i - bpp];
                const int b = prior[i];
                const int c = prior[i - bpp];
                // The distances of a + b - c from a, b and c, simplified. For a = 10, b = 20, c =
                // 12 they are 8, 2 and 6, so b is the predictor.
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
        // Must pick the same half of m_rows as Row does. The conversion goes to a separate buffer
        // because the next row still needs this one in the file's channel order.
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
        // Four channels, the only other count Prepare sets. Alpha is copied and the colours are
        // not multiplied by it.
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
    // The next row to unfilter; those before it are final in m_inflated and must not be unfiltered
    // again.
    int m_done = 0;
    bool m_failed = false;
};

} // namespace

std::unique_ptr<StreamedPicture> MakeInflatedPngStream(const uchar* data, std::size_t size)
{
    auto stream = std::make_unique<InflatedPngStream>();
    if (!stream->Prepare(data, size))
        return nullptr;
    return stream;
}
