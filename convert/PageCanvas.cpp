// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/PageCanvas.h"

#include <algorithm>
#include <memory>
#include <new>

#include "convert/AreaResampler.h"
#include "convert/CanvasCopy.h"
#include "convert/DevicePageSize.h"
#include "convert/PageGeometry.h"
#include "imaging/JpegDecoding.h"
#include "imaging/PictureSniffing.h"
#include "imaging/PngDecoding.h"

namespace {

CanvasOutcome Refused(ConvertError error, RasterLoadError picture = RasterLoadError::None)
{
    return CanvasOutcome{CanvasOutcome::Made::Refused, error, picture};
}

CanvasOutcome Drawn()
{
    return CanvasOutcome{CanvasOutcome::Made::Canvas};
}

// A page-sized picture is copied, a strip too thin for a page pixel leaves the page white: both
// from the whole picture, so only the others stream.
bool Streams(int width, int height)
{
    const bool wide = IsLandscape(width, height);
    const int uprightWidth = wide ? height : width;
    const int uprightHeight = wide ? width : height;
    return !(uprightWidth == kDevicePageWidth && uprightHeight == kDevicePageHeight) &&
           !FitTarget(uprightWidth, uprightHeight).isEmpty();
}

// The canvas straight from the decoder's rows: no frame of the whole picture is made. False
// when the file is not one to stream (then nothing was decided).
bool StreamCanvas(SniffedFormat format, const uchar* data, std::size_t size, PixelBuffer& canvas, QRect& area,
                  CanvasOutcome& outcome)
{
    int claimedWidth = 0;
    int claimedHeight = 0;
    if (!HeaderSize(data, size, claimedWidth, claimedHeight) || !Streams(claimedWidth, claimedHeight))
        return false;
    DirectResult opened = kLeftToQt;
    std::unique_ptr<StreamedPicture> rows =
        format == SniffedFormat::Jpeg ? StreamJpeg(data, size, opened) : StreamPng(data, size, opened);
    if (!rows || !Streams(rows->Width(), rows->Height()))
        return false; // decoded whole, where the refusals are made too
    const bool landscape = IsLandscape(rows->Width(), rows->Height());
    const SourceTurn turn = landscape ? SourceTurn::QuarterAnticlockwise : SourceTurn::None;
    area = FitTarget(landscape ? rows->Height() : rows->Width(), landscape ? rows->Width() : rows->Height());
    if (!canvas.Create(kDevicePageWidth, kDevicePageHeight, 24)) {
        outcome = Refused(ConvertError::OutOfMemory);
        return true;
    }
    FillWhiteAround(canvas.View(), area);
    if (!StretchAreaAverage(*rows, canvas.View(), area, turn)) {
        outcome = Refused(ConvertError::CannotDraw);
        return true;
    }
    const RasterLoadError finished = rows->Finish();
    outcome = finished == RasterLoadError::None ? Drawn() : Refused(ConvertError::PictureRefused, finished);
    return true;
}

} // namespace

bool DrawCanvasPixels(const PixelView& source, const PixelView& canvas, QRect& area)
{
    const bool landscape = IsLandscape(source.width, source.height);
    const SourceTurn turn = landscape ? SourceTurn::QuarterAnticlockwise : SourceTurn::None;
    const int width = landscape ? source.height : source.width;
    const int height = landscape ? source.width : source.height;
    area = QRect(0, 0, kDevicePageWidth, kDevicePageHeight);
    if (width == kDevicePageWidth && height == kDevicePageHeight)
        return CopyOntoCanvas(source, turn, canvas);
    const QRect target = FitTarget(width, height);
    area = target;
    // A strip too thin to cover one page pixel leaves the page white.
    if (target.isEmpty()) {
        FillWhite(canvas);
        return true;
    }
    FillWhiteAround(canvas, target);
    // A picture already at its fitted size (a document page drawn for it) is copied: the same
    // pixels the stretch gives, without its sums.
    if (target.width() == width && target.height() == height)
        return CopyOntoTarget(source, turn, canvas, target);
    return StretchAreaAverage(source, canvas, target, turn);
}

std::optional<qint64> StreamedCanvasBytes(const uchar* head, std::size_t size)
{
    // A PNG's fast path inflates all its rows at once, about the picture's decoded size.
    if (SniffFormat(head, size) != SniffedFormat::Jpeg)
        return std::nullopt;
    int width = 0;
    int height = 0;
    const std::optional<qint64> decoder = JpegStreamingBytes(head, size, width, height);
    if (!decoder || !Streams(width, height))
        return std::nullopt;
    // The canvas, and the stretch's sums: a few values for each canvas pixel of a row.
    const qint64 canvas = qint64(kDevicePageWidth) * kDevicePageHeight * 4;
    const qint64 stretch = qint64(std::max(width, height)) * 4 * 8;
    return *decoder + canvas + stretch;
}

CanvasOutcome DrawCanvasFromBytes(const uchar* data, std::size_t size, PixelBuffer& canvas, QRect& area)
{
    const SniffedFormat format = SniffFormat(data, size);
    if (format == SniffedFormat::Other)
        return CanvasOutcome{};
    CanvasOutcome outcome;
    if (StreamCanvas(format, data, size, canvas, area, outcome))
        return outcome;
    PixelBuffer source;
    DirectResult decoded = kLeftToQt;
    try {
        decoded =
            format == SniffedFormat::Jpeg ? DecodeJpeg(data, size, source) : DecodePng(data, size, source);
    } catch (const std::bad_alloc&) {
        return Refused(ConvertError::PictureRefused, RasterLoadError::OutOfMemory);
    }
    if (!decoded)
        return CanvasOutcome{};
    if (*decoded != RasterLoadError::None)
        return Refused(ConvertError::PictureRefused, *decoded);
    if (!canvas.Create(kDevicePageWidth, kDevicePageHeight, 24))
        return Refused(ConvertError::OutOfMemory);
    if (!DrawCanvasPixels(source.View(), canvas.View(), area))
        return Refused(ConvertError::CannotDraw);
    return Drawn();
}
