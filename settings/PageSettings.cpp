// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/PageSettings.h"

#include <algorithm>
#include <iterator>

namespace {
// "ＭＳ ゴシック": two full-width Latin capitals, an ordinary space, four katakana.
constexpr char16_t kDefaultFace[] = {0xFF2D, 0xFF33, 0x0020, 0x30B4, 0x30B7, 0x30C3, 0x30AF, 0};
} // namespace

PageSettings DefaultPageSettings()
{
    PageSettings settings{}; // every byte zero, including the face units after the terminator
    settings.LeftMargin = 4;
    settings.RightMargin = 4;
    settings.TopMargin = 4;
    settings.BottomMargin = 4;
    settings.LineSpacing = 4;
    settings.Reserved = 0;
    settings.TabCount = 4;
    settings.Font.lfHeight = 16;
    settings.Font.lfCharSet = 128;         // SHIFTJIS_CHARSET
    settings.Font.lfQuality = 2;           // PROOF_QUALITY
    settings.Font.lfPitchAndFamily = 0x31; // FIXED_PITCH | FF_MODERN
    std::copy(std::begin(kDefaultFace), std::end(kDefaultFace), settings.Font.lfFaceName);
    settings.LargeItems = 0;
    settings.Dither = 0;
    return settings;
}

QString FaceNameOf(const FontRecord& font)
{
    const auto* begin = std::begin(font.lfFaceName);
    const auto* end = std::find(begin, std::end(font.lfFaceName), u'\0');
    return QString(reinterpret_cast<const QChar*>(begin), end - begin);
}

void SetFaceName(FontRecord& font, const QString& name)
{
    constexpr qsizetype capacity = std::size(FontRecord{}.lfFaceName);
    qsizetype length = std::min(name.size(), capacity - 1);
    // Cutting between the halves of a pair would leave an unpaired surrogate behind.
    if (length < name.size() && length > 0 && name.at(length - 1).isHighSurrogate())
        --length;
    std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), u'\0');
    std::copy_n(reinterpret_cast<const char16_t*>(name.utf16()), length, font.lfFaceName);
}
