// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// libheif's functions as this program uses them, loaded on the first HEIF photo (LazyLibrary.h).

#include <libheif/heif.h>

#include "documents/LazyLibrary.h"

// The one list of libheif functions in use. It is expanded twice: into the members of HeifLibrary
// and into the lookups of ResolveAll, so a function added here is both declared and found. Each
// name must be declared in heif.h, whose declaration gives the pointer its type. A single name the
// installed library lacks makes Heif() return null, and no HEIF photo is then read.
#define INKFERRY_HEIF_FUNCTIONS(X)                                                                           \
    X(heif_check_filetype)                                                                                   \
    X(heif_context_alloc)                                                                                    \
    X(heif_context_free)                                                                                     \
    X(heif_context_get_primary_image_handle)                                                                 \
    X(heif_context_read_from_memory_without_copy)                                                            \
    X(heif_context_set_maximum_image_size_limit)                                                             \
    X(heif_decode_image)                                                                                     \
    X(heif_decoding_options_alloc)                                                                           \
    X(heif_decoding_options_free)                                                                            \
    X(heif_image_get_bits_per_pixel_range)                                                                   \
    X(heif_image_get_height)                                                                                 \
    X(heif_image_get_plane_readonly)                                                                         \
    X(heif_image_get_width)                                                                                  \
    X(heif_image_handle_get_height)                                                                          \
    X(heif_image_handle_get_width)                                                                           \
    X(heif_image_handle_has_alpha_channel)                                                                   \
    X(heif_image_handle_release)                                                                             \
    X(heif_image_release)

// Each member is named after its function, so a call reads Heif()->heif_image_release(image). The
// members start as null and are filled by ResolveAll. Code should reach them through Heif(), which
// hands out the table only when all were found, and must test that pointer before its first use.
struct HeifLibrary {
    INKFERRY_HEIF_FUNCTIONS(INKFERRY_LAZY_MEMBER)
};

// The functions, every one found; null when libheif cannot be loaded.
const HeifLibrary* Heif();
