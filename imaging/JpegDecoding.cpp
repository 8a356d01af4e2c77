// SPDX-License-Identifier: GPL-3.0-or-later
// DecodeJpeg: libjpeg-turbo straight into a 24-bit raster's layout (PixelBuffer.h), upright.
//
// Settings as Qt's JPEG plugin reads at its default quality: JDCT_ISLOW and fancy upsampling
// (libjpeg's defaults), full scale. Grey and YCbCr or RGB files come out as B, G, R, 0xFF;
// CMYK and YCCK files are left to Qt, which undoes Adobe's inverted CMYK its own way.
//
// An untagged (or tag 1) file decodes straight into the raster's rows. A tagged one decodes a
// band of rows at a time into libjpeg's own memory and each band is placed where the tag puts
// it: the raster is the only full-size buffer either way.

#include "imaging/JpegDecoding.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

#include "imaging/ExifOrientation.h"
#include "imaging/PictureSniffing.h"

namespace {

struct ErrorManager {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    bool endedEarly = false;
};

extern "C" void JpegExitOnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Warnings are not printed; a premature end is remembered, since libjpeg then fills the rest
// of the picture with grey and carries on as if all were well.
extern "C" void JpegNoteMessage(j_common_ptr info, int level)
{
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    if (level < 0 && errors->manager.msg_code == JWRN_JPEG_EOF)
        errors->endedEarly = true;
}

// Owns the decompressor; destroyed on every way out, also after a long jump back.
struct Decompressor {
    jpeg_decompress_struct info;
    ErrorManager errors;
    bool created = false;
    ~Decompressor()
    {
        if (created)
            jpeg_destroy_decompress(&info);
    }
};

int OrientationOf(const jpeg_decompress_struct& info)
{
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next) {
        if (marker->marker != JPEG_APP0 + 1)
            continue;
        const int orientation = ExifOrientation(marker->data, marker->data_length);
        if (orientation != 0)
            return orientation;
    }
    return 0;
}

constexpr int kBandRows = 16;

// Places rows [firstRow, firstRow + count) of the stored picture, held in band.
void PlaceBand(quint32* raster, const Placement& placement, JSAMPARRAY band, int firstRow, int count,
               int width)
{
    const qsizetype base = placement.origin + qsizetype(firstRow) * placement.stepY;
    // Column by column: along a column of the band the upright raster is written in a line.
    for (int x = 0; x < width; ++x) {
        quint32* out = raster + base + qsizetype(x) * placement.stepX;
        for (int r = 0; r < count; ++r) {
            quint32 pixel;
            std::memcpy(&pixel, band[r] + 4 * qsizetype(x), 4);
            out[qsizetype(r) * placement.stepY] = pixel;
        }
    }
}

// Reads the header and sets the decompressor up for full-scale B, G, R, 0xFF rows. Between
// setjmp and every libjpeg call no object with a destructor lives in this frame, so a long jump
// out of libjpeg skips nothing; the decompressor belongs to the caller.
DirectResult ReadHeader(Decompressor& d, const uchar* data, std::size_t size, int& orientation)
{
    jpeg_decompress_struct& info = d.info;
    if (setjmp(d.errors.jump))
        return RasterLoadError::NotAPicture;
    jpeg_create_decompress(&info);
    d.created = true;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        return RasterLoadError::NotAPicture;
    orientation = OrientationOf(info);
    if (!WithinDecodeLimits(info.image_width, info.image_height))
        return RasterLoadError::TooLarge;
    switch (info.jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB:
        break;
    default:
        return kLeftToQt;
    }
    if (info.num_components != 1 && info.num_components != 3)
        return kLeftToQt;
    info.out_color_space = JCS_EXT_BGRX;
    info.dct_method = JDCT_ISLOW;
    info.do_fancy_upsampling = TRUE;
    info.scale_num = 1;
    info.scale_denom = 1;
    jpeg_calc_output_dimensions(&info);
    if (!WithinDecodeLimits(info.output_width, info.output_height))
        return RasterLoadError::TooLarge;
    return RasterLoadError::None;
}

// The rest of the frame decode, after ReadHeader; the same rule about this frame holds.
DirectResult DecodeRows(Decompressor& d, int orientation, PixelBuffer& image)
{
    jpeg_decompress_struct& info = d.info;
    if (setjmp(d.errors.jump))
        return RasterLoadError::Damaged;
    const bool turned = orientation >= 5;
    const int width = int(info.output_width);
    const int height = int(info.output_height);
    if (!(turned ? image.Create(height, width, 24) : image.Create(width, height, 24)))
        return RasterLoadError::TooLarge;

    jpeg_start_decompress(&info);
    if (info.output_components != 4)
        return kLeftToQt;
    if (orientation <= 1) {
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = image.Row(int(info.output_scanline));
            if (jpeg_read_scanlines(&info, &row, 1) != 1)
                return RasterLoadError::Damaged;
        }
    } else {
        // libjpeg frees the band with the decompressor, also after a long jump.
        JSAMPARRAY band = info.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                 JDIMENSION(width) * 4, kBandRows);
        const Placement placement =
            OrientationPlacement(orientation, width, height, image.View().bytesPerLine / 4);
        auto* raster = reinterpret_cast<quint32*>(image.Row(0));
        while (info.output_scanline < info.output_height) {
            const int first = int(info.output_scanline);
            int count = 0;
            while (count < kBandRows && info.output_scanline < info.output_height) {
                if (jpeg_read_scanlines(&info, band + count, JDIMENSION(kBandRows - count)) == 0)
                    return RasterLoadError::Damaged;
                count = int(info.output_scanline) - first;
            }
            PlaceBand(raster, placement, band, first, count, width);
        }
    }
    jpeg_finish_decompress(&info);
    return d.errors.endedEarly ? RasterLoadError::Damaged : RasterLoadError::None;
}

void Prepare(Decompressor& d)
{
    d.info.err = jpeg_std_error(&d.errors.manager);
    d.errors.manager.error_exit = JpegExitOnError;
    d.errors.manager.emit_message = JpegNoteMessage;
}

// An untagged JPEG's rows, decoded one at a time into two alternating row buffers.
class JpegStream final : public StreamedPicture {
public:
    JpegStream() { Prepare(m_d); }

    DirectResult Open(const uchar* data, std::size_t size)
    {
        int orientation = 0;
        const DirectResult header = ReadHeader(m_d, data, size, orientation);
        if (header != RasterLoadError::None)
            return header;
        if (orientation >= 2)
            return kLeftToQt; // the tag moves rows: decoded whole instead
        m_width = int(m_d.info.output_width);
        m_height = int(m_d.info.output_height);
        try {
            m_rows.resize(std::size_t(m_width) * 8);
        } catch (const std::bad_alloc&) {
            return RasterLoadError::TooLarge;
        }
        return Start();
    }

    int Width() const override { return m_width; }
    int Height() const override { return m_height; }

    const uchar* Row(int y) override
    {
        while (m_decoded <= y && m_decoded < m_height)
            DecodeNext();
        return m_rows.data() + std::size_t(y % 2) * std::size_t(m_width) * 4;
    }

    RasterLoadError Finish() override
    {
        Row(m_height - 1);
        if (m_failed)
            return RasterLoadError::Damaged;
        return FinishDecompress();
    }

private:
    DirectResult Start()
    {
        if (setjmp(m_d.errors.jump))
            return RasterLoadError::Damaged;
        jpeg_start_decompress(&m_d.info);
        if (m_d.info.output_components != 4)
            return kLeftToQt;
        return RasterLoadError::None;
    }

    void DecodeNext()
    {
        JSAMPROW row = m_rows.data() + std::size_t(m_decoded % 2) * std::size_t(m_width) * 4;
        ++m_decoded;
        if (m_failed)
            return;
        if (setjmp(m_d.errors.jump)) {
            m_failed = true;
            return;
        }
        if (jpeg_read_scanlines(&m_d.info, &row, 1) != 1)
            m_failed = true;
    }

    RasterLoadError FinishDecompress()
    {
        if (setjmp(m_d.errors.jump))
            return RasterLoadError::Damaged;
        jpeg_finish_decompress(&m_d.info);
        return m_d.errors.endedEarly ? RasterLoadError::Damaged : RasterLoadError::None;
    }

    Decompressor m_d;
    std::vector<uchar> m_rows;
    int m_width = 0;
    int m_height = 0;
    int m_decoded = 0;
    bool m_failed = false;
};

} // namespace

DirectResult DecodeJpeg(const uchar* data, std::size_t size, PixelBuffer& image)
{
    Decompressor d;
    Prepare(d);
    int orientation = 0;
    DirectResult result = ReadHeader(d, data, size, orientation);
    if (result == RasterLoadError::None)
        result = DecodeRows(d, orientation, image);
    if (result != RasterLoadError::None)
        image.Destroy();
    return result;
}

std::unique_ptr<StreamedPicture> StreamJpeg(const uchar* data, std::size_t size, DirectResult& result)
{
    auto stream = std::make_unique<JpegStream>();
    result = stream->Open(data, size);
    if (result != RasterLoadError::None)
        return nullptr;
    return stream;
}

std::optional<qint64> JpegStreamingBytes(const uchar* data, std::size_t size, int& width, int& height)
{
    Decompressor d;
    Prepare(d);
    int orientation = 0;
    if (ReadHeader(d, data, size, orientation) != RasterLoadError::None || orientation >= 2)
        return std::nullopt;
    const jpeg_decompress_struct& info = d.info;
    width = int(info.output_width);
    height = int(info.output_height);
    // Our two rows, and libjpeg's row groups at every stage (coefficients, samples, context
    // rows for the upsampling, colour conversion), counted generously as bands of 4-byte rows.
    qint64 bytes = qint64(info.output_width) * 4 * kBandRows * 4;
    if (info.progressive_mode || info.comps_in_scan < info.num_components) {
        for (int c = 0; c < info.num_components; ++c) {
            const jpeg_component_info& component = info.comp_info[c];
            // libjpeg rounds each component's blocks up to whole sampling groups.
            const qint64 across = qint64(component.width_in_blocks) + component.h_samp_factor;
            const qint64 down = qint64(component.height_in_blocks) + component.v_samp_factor;
            bytes += across * down * DCTSIZE2 * qint64(sizeof(JCOEF));
        }
    }
    return bytes;
}

bool JpegHeaderSize(const uchar* data, std::size_t size, int& width, int& height)
{
    Decompressor d;
    Prepare(d);
    int orientation = 0;
    if (ReadHeader(d, data, size, orientation) != RasterLoadError::None)
        return false;
    width = int(d.info.output_width);
    height = int(d.info.output_height);
    return true;
}
