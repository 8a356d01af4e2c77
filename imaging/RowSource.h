// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A picture's rows handed out top to bottom while they are being decoded, so that no frame of the
// whole picture is ever held. Rows are 4 bytes a pixel, B, G, R and one byte that is not read.

#include <QtGlobal>

class RowSource {
public:
    virtual ~RowSource() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Row y, 0 the top. y never goes back; the row stays valid until a row two further on is
    // asked for. A source that fails part-way keeps answering (with rows of no meaning) and says
    // so afterwards.
    virtual const uchar* Row(int y) = 0;
};
