// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/HeifPicture.h"

#include <QImage>
#include <memory>

#include "documents/HeifDerivedSize.h"
#include "documents/HeifLibrary.h"
#include "fileio/OpenedSource.h"
#include "fileio/SourceFile.h"

namespace {

// These deleters reach libheif through the table, as the rest of this code does. An object to free
// can exist only after Heif() has given a table, and it gives the same one until the process ends,
// so it is not null here.
struct ContextFree {
    void operator()(heif_context* context) const { Heif()->heif_context_free(context); }
};
struct HandleRelease {
    void operator()(heif_image_handle* handle) const { Heif()->heif_image_handle_release(handle); }
};
struct ImageRelease {
    void operator()(heif_image* image) const { Heif()->heif_image_release(image); }
};
struct OptionsFree {
    void operator()(heif_decoding_options* options) const { Heif()->heif_decoding_options_free(options); }
};

bool WithinLimits(int width, int height)
{
    // The product is taken in 64 bits, since two sides within the limit could overflow an int when
    // multiplied.
    return width > 0 && height > 0 && width <= kRasterMaxSide && height <= kRasterMaxSide &&
           qint64(width) * height <= kRasterMaxPixels;
}

// A side of 0 (or less) is a broken size box, not a large picture.
RasterLoadError SizeCheck(int width, int height)
{
    if (width <= 0 || height <= 0)
        return RasterLoadError::Damaged;
    return WithinLimits(width, height) ? RasterLoadError::None : RasterLoadError::TooLarge;
}

// A grid or overlay is composed at its own output size from inputs of their own sizes, none of
// which need be the size libheif reports for the image: each is checked before decoding.
RasterLoadError CheckDerivedSizes(const QByteArray& file)
{
    const std::optional<HeifDerivedSizes> sizes = ReadHeifDerivedSizes(file);
    if (!sizes)
        return RasterLoadError::Damaged;
    if (!sizes->derived)
        return RasterLoadError::None;
    // The output must have a real size, as it is what libheif composes. An input of 0 x 0 merely
    // had no size box, and passes the loop below.
    if (const RasterLoadError output = SizeCheck(sizes->output.width(), sizes->output.height());
        output != RasterLoadError::None)
        return output;
    for (const QSize& input : sizes->inputs) {
        if (!input.isEmpty() && !WithinLimits(input.width(), input.height()))
            return RasterLoadError::TooLarge;
    }
    return RasterLoadError::None;
}

// Decodes the primary image of a context that has read its file.
RasterLoadError DecodePrimary(heif_context* context, Raster& raster)
{
    heif_image_handle* rawHandle = nullptr;
    if (Heif()->heif_context_get_primary_image_handle(context, &rawHandle).code != heif_error_Ok ||
        !rawHandle)
        return RasterLoadError::Damaged;
    const std::unique_ptr<heif_image_handle, HandleRelease> handle(rawHandle);
    // Checked before decoding, because heif_decode_image allocates the picture.
    if (const RasterLoadError size = SizeCheck(Heif()->heif_image_handle_get_width(rawHandle),
                                               Heif()->heif_image_handle_get_height(rawHandle));
        size != RasterLoadError::None)
        return size;

    // The one flag picks the layout libheif writes, the layout the view reads and the raster's
    // format. They must agree: 4 bytes a pixel with alpha, 3 without.
    const bool alpha = Heif()->heif_image_handle_has_alpha_channel(rawHandle) != 0;
    const std::unique_ptr<heif_decoding_options, OptionsFree> options(Heif()->heif_decoding_options_alloc());
    if (options)
        options->convert_hdr_to_8bit = 1;
    heif_image* rawImage = nullptr;
    const heif_error decoded = Heif()->heif_decode_image(
        rawHandle, &rawImage, heif_colorspace_RGB,
        alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.get());
    // Owned before the result is tested, so that an image is released on the failing path too.
    const std::unique_ptr<heif_image, ImageRelease> image(rawImage);
    if (decoded.code != heif_error_Ok || !rawImage)
        return RasterLoadError::Damaged;

    // The decoded image is measured again, because the view below reads as many rows and columns
    // as these numbers say, and they need not match what the handle reported.
    const int width = Heif()->heif_image_get_width(rawImage, heif_channel_interleaved);
    const int height = Heif()->heif_image_get_height(rawImage, heif_channel_interleaved);
    // Rows may be padded, so the distance between them comes from libheif. Without it QImage would
    // assume its own row alignment and read the picture skewed.
    int stride = 0;
    const uint8_t* plane = Heif()->heif_image_get_plane_readonly(rawImage, heif_channel_interleaved, &stride);
    if (!plane || !WithinLimits(width, height) ||
        Heif()->heif_image_get_bits_per_pixel_range(rawImage, heif_channel_interleaved) != 8)
        return RasterLoadError::Damaged;

    // A view of libheif's plane, copied into the raster's own layout.
    const QImage view(plane, width, height, stride, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    // The view does not own its pixels, which go away with image on return. Converting to another
    // format makes a new picture that the raster can keep; a null one means that the memory for it
    // was not to be had.
    raster.Image() = view.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    return raster.IsNull() ? RasterLoadError::TooLarge : RasterLoadError::None;
}

// The limit is set on the context before any file is read into it, so that it holds for the
// reading as well. Null when libheif cannot allocate a context.
std::unique_ptr<heif_context, ContextFree> NewContext()
{
    std::unique_ptr<heif_context, ContextFree> context(Heif()->heif_context_alloc());
    if (context)
        Heif()->heif_context_set_maximum_image_size_limit(context.get(), kRasterMaxSide);
    return context;
}

} // namespace

bool LooksLikeHeif(const QByteArray& head)
{
    // Every HEIF file begins with its ftyp box: anything else is told apart without loading
    // libheif, as libheif's own test would first.
    if (head.size() < 12 || head.mid(4, 4) != "ftyp" || !Heif())
        return false;
    const heif_filetype_result kind = Heif()->heif_check_filetype(
        reinterpret_cast<const uint8_t*>(head.constData()), int(qMin<qsizetype>(head.size(), 64)));
    // A HEIF file of an unsupported kind still counts as HEIF, so LoadHeifBytes reports it as
    // Damaged and not as NotAPicture.
    return kind == heif_filetype_yes_supported || kind == heif_filetype_yes_unsupported;
}

bool FileLooksLikeHeif(const QString& path)
{
    // Never a pipe or a device: opening one would wait for a writer, reading one never end.
    SourceFile file;
    return OpenSourceFile(path, file) == SourceOpen::Opened && LooksLikeHeif(file.read(64));
}

RasterLoadError LoadHeifFile(const QString& path, Raster& raster)
{
    // Emptied first, so that a failed load does not leave an earlier picture behind.
    raster.Destroy();
    SourceFile file;
    if (OpenSourceFile(path, file) != SourceOpen::Opened)
        return RasterLoadError::CannotOpen;
    QByteArray bytes;
    // A file that changed while it was read leaves the switch and is reported as Damaged, since
    // its bytes may mix two states.
    switch (ReadWholeSource(file.handle(), path, kHeifFileMaxBytes, &bytes)) {
    case WholeSourceRead::Read:
        return LoadHeifBytes(bytes, raster);
    case WholeSourceRead::TooLarge:
        return RasterLoadError::TooLarge;
    case WholeSourceRead::Failed:
        return RasterLoadError::CannotOpen;
    case WholeSourceRead::Changed:
        break;
    }
    return RasterLoadError::Damaged;
}

RasterLoadError LoadHeifBytes(const QByteArray& bytes, Raster& raster)
{
    raster.Destroy();
    if (!Heif())
        return RasterLoadError::CannotOpen;
    const auto context = NewContext();
    if (!context)
        return RasterLoadError::TooLarge;
    // libheif keeps pointing into bytes instead of copying them, so bytes must stay alive and
    // unaltered as long as the context. Here the context ends with this call.
    if (Heif()
            ->heif_context_read_from_memory_without_copy(context.get(), bytes.constData(),
                                                         size_t(bytes.size()), nullptr)
            .code != heif_error_Ok)
        return LooksLikeHeif(bytes) ? RasterLoadError::Damaged : RasterLoadError::NotAPicture;
    // This has to stand between reading and decoding: the size DecodePrimary checks is the one
    // reported for the image, which for a grid or overlay may be smaller than what gets allocated.
    if (const RasterLoadError derived = CheckDerivedSizes(bytes); derived != RasterLoadError::None)
        return derived;
    return DecodePrimary(context.get(), raster);
}
