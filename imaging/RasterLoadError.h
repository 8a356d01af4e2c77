// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Why a picture gave no raster: the one vocabulary of picture failures, whoever loads the picture
// (Raster::Load and LoadBytes, the direct decoders, the documents' photos), and the one place its
// sentences come from. The levels above add only failures of their own (a page that cannot be
// written, a document that is protected) and reuse these words for the rest.

#include <QString>

enum class RasterLoadError {
    None,
    CannotOpen,  // missing, unreadable, or a folder
    NotAPicture, // no decoder took it
    Damaged,     // a decoder took it, but its data is broken or ends before the picture does
    TooLarge,    // claims dimensions beyond the decode limit; refused before allocating
    NotAFile,    // a pipe, socket or device: not opened for reading at all
    OutOfMemory, // the picture is within the limits, but the memory available did not hold it
    TooMuchData, // a vector drawing larger than the drawing limit (unpacked)
    NeedsFonts,  // a vector drawing, and the program runs without a GUI application (no fonts)
};

// One sentence for the user that names path and says why it gave no picture; empty for None.
QString DescribeLoadError(RasterLoadError error, const QString& path);
