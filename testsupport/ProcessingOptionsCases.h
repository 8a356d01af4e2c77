// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Records of the page processing options that every keeper of them must give back whole: the
// options file (saved, then loaded) and the settings dialog's tab (shown, then read). Each test
// runs the table through its own keeper.

#include <ostream>
#include <vector>

#include "settings/ProcessingOptions.h"

struct ProcessingOptionsCase {
    const char* name;
    ProcessingOptions options;
};

inline void PrintTo(const ProcessingOptionsCase& c, std::ostream* out)
{
    *out << c.name;
}

// Every option away from its default at once.
inline ProcessingOptions EveryOptionChanged()
{
    ProcessingOptions options;
    options.order = ReadingOrder::RightToLeft;
    options.spreads = SpreadHandling::Both;
    options.crop = CropMode::Numbers;
    options.cropStrength = 3;
    options.strips = true;
    options.gamma = 1.8;
    options.autolevel = true;
    options.contrast = -40;
    options.kernel = DiffusionKernel::SierraLite;
    options.serpentine = true;
    options.text = {AozoraMode::Auto, RubyMode::Drop, true, false};
    options.text.chapterBreaks = false;
    options.reflow = true;
    return options;
}

inline std::vector<ProcessingOptionsCase> ProcessingOptionsCases()
{
    const auto with = [](auto change) {
        ProcessingOptions options;
        change(options);
        return options;
    };
    return {
        {"Defaults", ProcessingOptions{}},
        {"EveryOptionChanged", EveryOptionChanged()},
        // Values at the ends of their ranges.
        {"RangeEnds", with([](ProcessingOptions& o) {
             o.cropStrength = kCropStrengthMin;
             o.gamma = kGammaMax;
             o.contrast = kContrastMax;
             o.kernel = DiffusionKernel::Bayer;
         })},
        // Finer than two decimals: kept as given, not as a box with two decimals would round it.
        {"FineGamma", with([](ProcessingOptions& o) { o.gamma = 1.234; })},
        {"GammaJustBelowItsTop", with([](ProcessingOptions& o) { o.gamma = 2.999; })},
        // Kinsoku unset follows the writing direction; set, it stays set either way.
        {"VerticalKinsokuUnset", with([](ProcessingOptions& o) { o.text.vertical = true; })},
        {"HorizontalKinsokuOn", with([](ProcessingOptions& o) { o.text.kinsoku = true; })},
        {"AozoraOnRubyKept", with([](ProcessingOptions& o) { o.text.aozora = AozoraMode::On; })},
    };
}
