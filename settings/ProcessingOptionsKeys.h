// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The names in the page processing options file "inkferry.conf", without Qt, so that the
// launcher's plain reader (companion/PlainOptionsFile.h) and ProcessingOptionsFile read the same
// file.
//
// Its one group and its keys, and for each key the values that certainly change no picture's
// page: for a key that shapes or tones a picture, the spellings of its default (among them the
// one a save of the defaults writes); for a key that only texts and documents take, every
// spelling the loader takes without a note (one it cannot take gives a note, which only the
// full program prints). ProcessingOptionsFile's loader takes each of them: companion's
// PlainOptionsFileTest holds the two to that.

#include <array>
#include <string_view>

inline constexpr const char* kProcessingGroup = "processing";

// Named as the companion's flags are.
inline constexpr const char* kOrderKey = "order";
inline constexpr const char* kSpreadsKey = "spreads";
inline constexpr const char* kCropKey = "crop";
inline constexpr const char* kCropStrengthKey = "crop-strength";
inline constexpr const char* kStripsKey = "strips";
inline constexpr const char* kGammaKey = "gamma";
inline constexpr const char* kAutolevelKey = "autolevel";
inline constexpr const char* kContrastKey = "contrast";
inline constexpr const char* kKernelKey = "kernel";
inline constexpr const char* kSerpentineKey = "serpentine";
inline constexpr const char* kAozoraKey = "aozora";
inline constexpr const char* kRubyKey = "ruby";
inline constexpr const char* kVerticalKey = "vertical";
inline constexpr const char* kKinsokuKey = "kinsoku";
inline constexpr const char* kReflowKey = "reflow";
inline constexpr const char* kChapterBreaksKey = "chapter-breaks";

// A key and the values of it that leave every picture's page as the page rule makes it; an
// empty entry ends the list.
struct PlainProcessingKey {
    const char* key;
    std::array<std::string_view, 4> values;
};

inline constexpr std::array<std::string_view, 4> kSwitchOffValues{"false", "0"};
inline constexpr std::array<std::string_view, 4> kSwitchValues{"true", "false", "1", "0"};

inline constexpr std::array<PlainProcessingKey, 16> kPlainProcessingKeys{{
    {kOrderKey, {"ltr"}},
    {kSpreadsKey, {"turn"}},
    {kCropKey, {"off"}},
    {kCropStrengthKey, {"1"}},
    {kStripsKey, kSwitchOffValues},
    {kGammaKey, {"1", "1.0"}},
    {kAutolevelKey, kSwitchOffValues},
    {kContrastKey, {"0"}},
    {kKernelKey, {"fs"}},
    {kSerpentineKey, kSwitchOffValues},
    {kAozoraKey, {"off", "on", "auto"}},
    {kRubyKey, {"keep", "drop"}},
    {kVerticalKey, kSwitchValues},
    {kKinsokuKey, kSwitchValues},
    {kReflowKey, kSwitchValues},
    {kChapterBreaksKey, kSwitchValues},
}};
