#pragma once
// PageSettings: the one record of everything the user can set, and the settings file's format.
//
// The record is exactly 128 bytes, little-endian, fields in this order with no gaps; its memory
// image is the file "init.data" byte for byte. FontRecord mirrors the Windows LOGFONTW layout
// member by member (92 bytes), because stored files carry that layout.
//
// Values are taken as they stand when loaded; only the settings dialog checks ranges.

#include <cstddef>
#include <cstdint>

#include <QString>

static_assert(sizeof(char16_t) == 2);

struct FontRecord {
    std::int32_t lfHeight;  // character size: cell height in page pixels
    std::int32_t lfWidth;
    std::int32_t lfEscapement;
    std::int32_t lfOrientation;
    std::int32_t lfWeight;  // 0 = no preference, 400 normal, 700 bold
    std::uint8_t lfItalic;
    std::uint8_t lfUnderline;
    std::uint8_t lfStrikeOut;
    std::uint8_t lfCharSet;
    std::uint8_t lfOutPrecision;
    std::uint8_t lfClipPrecision;
    std::uint8_t lfQuality;
    std::uint8_t lfPitchAndFamily;  // low bits: 1 = fixed pitch
    char16_t lfFaceName[32];        // UTF-16, NUL-terminated; units after the NUL are kept as read
};

struct PageSettings {
    std::int32_t LeftMargin;
    std::int32_t RightMargin;
    std::int32_t TopMargin;
    std::int32_t BottomMargin;
    std::int32_t LineSpacing;
    std::int32_t Reserved;  // never read or changed; written back as loaded
    std::int32_t TabCount;
    FontRecord Font;
    std::int32_t LargeItems;
    std::int32_t Dither;
};

static_assert(sizeof(FontRecord) == 92);
static_assert(offsetof(FontRecord, lfWeight) == 16);
static_assert(offsetof(FontRecord, lfItalic) == 20);
static_assert(offsetof(FontRecord, lfPitchAndFamily) == 27);
static_assert(offsetof(FontRecord, lfFaceName) == 28);
static_assert(sizeof(PageSettings) == 128);
static_assert(offsetof(PageSettings, TabCount) == 24);
static_assert(offsetof(PageSettings, Font) == 28);
static_assert(offsetof(PageSettings, LargeItems) == 120);
static_assert(offsetof(PageSettings, Dither) == 124);

// The defaults: margins 4, spacing 4, tab count 4, lfHeight 16, face "ＭＳ ゴシック",
// character set 128, quality 2, pitch and family 0x31, both switches off.
PageSettings DefaultPageSettings();

// The face name up to its terminator (at most 32 units).
QString FaceName(const FontRecord& font);
// Stores name with a bounded copy of at most 31 units plus the terminator; the units after the
// terminator are zeroed.
void SetFaceName(FontRecord& font, const QString& name);
