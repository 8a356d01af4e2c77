// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PageSettings: the one record of everything the user can set, and the settings file's format.
//
// The record is exactly 128 bytes, little-endian, fields in this order with no gaps; its memory
// image is the file "init.data" byte for byte. FontRecord mirrors the Windows LOGFONTW layout
// member by member (92 bytes), because stored files carry that layout.
//
// Values are taken as they stand when loaded; only the settings dialog checks ranges.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include <QString>

static_assert(sizeof(char16_t) == 2);
// The file is the record's memory image, so the host must store numbers as the file does.
static_assert(std::endian::native == std::endian::little, "init.data is little-endian");

struct FontRecord {
    std::int32_t lfHeight; // character size: cell height in page pixels
    std::int32_t lfWidth;
    std::int32_t lfEscapement;
    std::int32_t lfOrientation;
    std::int32_t lfWeight; // 0 = no preference, 400 normal, 700 bold
    std::uint8_t lfItalic;
    std::uint8_t lfUnderline;
    std::uint8_t lfStrikeOut;
    std::uint8_t lfCharSet;
    std::uint8_t lfOutPrecision;
    std::uint8_t lfClipPrecision;
    std::uint8_t lfQuality;
    std::uint8_t lfPitchAndFamily; // low bits: 1 = fixed pitch
    char16_t lfFaceName[32];       // UTF-16, NUL-terminated; units after the NUL are kept as read

    // Member by member, so the units after the face name's terminator count too.
    friend bool operator==(const FontRecord&, const FontRecord&) = default;
};

struct PageSettings {
    std::int32_t LeftMargin;
    std::int32_t RightMargin;
    std::int32_t TopMargin;
    std::int32_t BottomMargin;
    std::int32_t LineSpacing;
    std::int32_t Reserved; // never read or changed; written back as loaded
    std::int32_t TabCount;
    FontRecord Font;
    std::int32_t LargeItems;
    std::int32_t Dither;

    friend bool operator==(const PageSettings&, const PageSettings&) = default;
};

inline constexpr std::size_t kPageSettingsSize = 128;

static_assert(std::is_trivially_copyable_v<PageSettings> && std::is_standard_layout_v<PageSettings>);
static_assert(sizeof(FontRecord) == 92);
static_assert(offsetof(FontRecord, lfHeight) == 0);
static_assert(offsetof(FontRecord, lfWidth) == 4);
static_assert(offsetof(FontRecord, lfEscapement) == 8);
static_assert(offsetof(FontRecord, lfOrientation) == 12);
static_assert(offsetof(FontRecord, lfWeight) == 16);
static_assert(offsetof(FontRecord, lfItalic) == 20);
static_assert(offsetof(FontRecord, lfUnderline) == 21);
static_assert(offsetof(FontRecord, lfStrikeOut) == 22);
static_assert(offsetof(FontRecord, lfCharSet) == 23);
static_assert(offsetof(FontRecord, lfOutPrecision) == 24);
static_assert(offsetof(FontRecord, lfClipPrecision) == 25);
static_assert(offsetof(FontRecord, lfQuality) == 26);
static_assert(offsetof(FontRecord, lfPitchAndFamily) == 27);
static_assert(offsetof(FontRecord, lfFaceName) == 28);
static_assert(sizeof(PageSettings) == kPageSettingsSize);
static_assert(offsetof(PageSettings, LeftMargin) == 0);
static_assert(offsetof(PageSettings, RightMargin) == 4);
static_assert(offsetof(PageSettings, TopMargin) == 8);
static_assert(offsetof(PageSettings, BottomMargin) == 12);
static_assert(offsetof(PageSettings, LineSpacing) == 16);
static_assert(offsetof(PageSettings, Reserved) == 20);
static_assert(offsetof(PageSettings, TabCount) == 24);
static_assert(offsetof(PageSettings, Font) == 28);
static_assert(offsetof(PageSettings, LargeItems) == 120);
static_assert(offsetof(PageSettings, Dither) == 124);

// The defaults: margins 4, spacing 4, Reserved 0, tab count 4, lfHeight 16, face "ＭＳ ゴシック",
// character set 128, quality 2, pitch and family 0x31, both switches off; every other byte 0.
PageSettings DefaultPageSettings();

// The face name up to its terminator (at most 32 units).
QString FaceNameOf(const FontRecord& font);
// Stores name with a bounded copy of at most 31 units plus the terminator; the units after the
// terminator are zeroed. A surrogate pair that the bound would split is left out whole.
void SetFaceName(FontRecord& font, const QString& name);
