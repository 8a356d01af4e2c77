// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/PictureBytes.h"

#include "documents/HeifPicture.h"

// Chooses the decoder by the bytes themselves, as no file name comes with them.
RasterLoadError LoadPictureBytes(const QByteArray& bytes, Raster& raster)
{
    if (LooksLikeHeif(bytes))
        return LoadHeifBytes(bytes, raster);
    return raster.LoadBytes(bytes);
}
