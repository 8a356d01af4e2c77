// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pixels in the layouts of Raster.h, without Qt: the direct decoders and the page rule work on
// these, so that a JPEG or PNG becomes a device page in a program that loads no Qt library.
//
// PixelView is a window on pixels someone else owns (a Raster's, or a PixelBuffer's): rows top
// first, bytesPerLine apart; bitsPerPixel 4 (one level a byte), 24 (B, G, R, 0xFF) or 32 (B, G,
// R, A). A view of a const raster is only read. PixelBuffer owns the pixels of one picture, rows
// laid out as QImage lays them out (each a multiple of four bytes), allocated with malloc so
// that a Raster can take them over without a copy (Raster::Adopt).

#include <QtGlobal>
#include <cstddef>

// A pixel whose palette index is beyond the picture's palette names no colour: it is drawn black,
// by every decoder.
inline constexpr quint32 kBeyondPaletteColour = 0xFF000000u;

struct PixelView {
    uchar* top = nullptr;
    int width = 0;
    int height = 0;
    qsizetype bytesPerLine = 0;
    int bitsPerPixel = 0;

    bool IsNull() const { return top == nullptr; }
    uchar* Row(int y) const { return top + qsizetype(y) * bytesPerLine; }
};

class PixelBuffer {
public:
    PixelBuffer() = default;
    PixelBuffer(PixelBuffer&& other) noexcept { *this = static_cast<PixelBuffer&&>(other); }
    PixelBuffer& operator=(PixelBuffer&& other) noexcept;
    PixelBuffer(const PixelBuffer&) = delete;
    PixelBuffer& operator=(const PixelBuffer&) = delete;
    ~PixelBuffer() { Destroy(); }

    // A new picture of width x height at 4, 24 or 32 bits, contents undefined; false (and null)
    // for a size of none or when memory runs out.
    bool Create(int width, int height, int bitsPerPixel);
    void Destroy();

    bool IsNull() const { return m_view.IsNull(); }
    const PixelView& View() const { return m_view; }
    uchar* Row(int y) const { return m_view.Row(y); }

    // Hands the pixels (to be released with free) to the caller; the buffer is null afterwards.
    uchar* Release();

private:
    PixelView m_view;
};
