// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ConvertToDevicePage: one picture file in, one device page file out.
//
// A device page is a 600 x 700, 4-bit, 16-grey BMP: bottom-up rows of 300 bytes, the left pixel
// in the high nibble, colour table entry i = 17 * i (0 black .. 15 white).
// The chain: load, turn a landscape picture a quarter anticlockwise, copy (exact size) or fit
// on white, grey, quantise directly or with Floyd-Steinberg, write.
// The page file is written whole or not at all: nothing is left at pagePath on failure, and an
// existing file there is only replaced once the new one is complete.

#include <QString>
#include <QStringList>

#include "convert/ConvertError.h"
#include "imaging/RasterLoadError.h"
#include "settings/ProcessingOptions.h"

// The sentence for one of the converter's own failures (not PictureRefused, whose words are
// DescribeLoadError's); reason is what the file system said, for CannotWrite.
QString DescribeConvertError(ConvertError error, const QString& pagePath, const QString& reason = QString());

struct ConvertOutcome {
    ConvertError error = ConvertError::None;
    QString message;                                 // one sentence for the user when error != None
    RasterLoadError picture = RasterLoadError::None; // why, when error is PictureRefused
    bool Written() const { return error == ConvertError::None; }
};

// The full form, for callers that report why a picture gave no page. A page of the work folder,
// which never replaces a file, is made as bytes (PagePipeline.h) and written by
// pagefolder/NextPageWriter.h instead.
// options: the tone and the quantiser (PagePipeline.h); the defaults are the page rule.
ConvertOutcome ConvertPicture(const QString& sourcePath, const QString& pagePath, int dither,
                              const ProcessingOptions& options = {});

// The pages a picture file becomes under options: one, unless the options shape it into several
// (PageShaping.h). The first is written at pagePath, the n-th from 2 on beside it with "-n" before
// the extension ("p.bmp", "p-2.bmp", ...); each replaces a file there once complete. Every page
// is made before the first is written. pagesWritten receives the paths, in order.
ConvertOutcome ConvertPictureToPages(const QString& sourcePath, const QString& pagePath, int dither,
                                     const ProcessingOptions& options, QStringList* pagesWritten = nullptr);

// pagePath for the first of several pages, and with "-number" before its extension for the others.
QString NumberedPagePath(const QString& pagePath, int number);

// Returns 1 when the page file was written, 0 otherwise.
int ConvertToDevicePage(const QString& sourcePath, const QString& pagePath, int dither);
