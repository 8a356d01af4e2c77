// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/PixelBuffer.h"

#include <cstdlib>

// Owns one malloc block through m_view, which is either null or complete; a move frees the old
// block and empties the source, so each block has one owner.
PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept
{
    if (this != &other) {
        Destroy();
        m_view = other.m_view;
        other.m_view = PixelView{};
    }
    return *this;
}

bool PixelBuffer::Create(int width, int height, int bitsPerPixel)
{
    // Runs before the checks, so a refused size also leaves the buffer null.
    Destroy();
    if (width <= 0 || height <= 0 || (bitsPerPixel != 4 && bitsPerPixel != 24 && bitsPerPixel != 32))
        return false;
    // QImage's rows: the 4-bit layout holds a byte a pixel, the others four.
    const qsizetype depth = bitsPerPixel == 4 ? 8 : 32;
    // Rounds up to whole 32-bit words: width 5 at 4 bits gives 71 / 32 * 4 = 8 bytes.
    const qsizetype bytesPerLine = (qsizetype(width) * depth + 31) / 32 * 4;
    void* pixels = std::malloc(std::size_t(bytesPerLine) * std::size_t(height));
    if (pixels == nullptr)
        return false;
    m_view = PixelView{static_cast<uchar*>(pixels), width, height, bytesPerLine, bitsPerPixel};
    return true;
}

void PixelBuffer::Destroy()
{
    std::free(m_view.top);
    m_view = PixelView{};
}

uchar* PixelBuffer::Release()
{
    uchar* pixels = m_view.top;
    m_view = PixelView{};
    return pixels;
}
