// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ToneCurve: the grey-to-grey mapping that the tone options make, applied before quantising.
//
// Greys are doubles from 0 (black) to 255 (white), the converter's grey values. In this order:
// levels (autolevel: the darkest and the lightest 0.5 % of the measured greys stretched to 0 and
// 255), contrast (C from -100 to 100: grey - 127.5 scaled by 1 + C / 100 about the middle),
// gamma (G: 255 * (grey / 255) ^ G, so G above 1 darkens the mid-greys and below 1 lightens
// them). Every step clamps to 0..255. With the default options the curve is the identity and
// callers leave the greys alone (ProcessingOptions::ToneIsIdentity), so no value changes at all.

#include <QRect>

#include "settings/ProcessingOptions.h"

class ToneCurve {
public:
    // The curve of options; autolevel is measured from the greys of area within a row-major
    // buffer of width values a row (the picture's place on the page, without the white around it).
    static ToneCurve For(const ProcessingOptions& options, const double* greys, int width, const QRect& area);

    double Apply(double grey) const;

    // Applies the curve to count greys in place, reading it between samples 255 / 4096 apart
    // (within about a thousandth of a grey of Apply where the curve bends most).
    void ApplyTo(double* greys, qsizetype count) const;

    // The levels step's ends, for tests: greys at or below low become 0, at or above high 255.
    double Low() const { return m_low; }
    double High() const { return m_high; }

private:
    static constexpr int kSamples = 4096;

    double m_low = 0.0;
    double m_high = 255.0;
    double m_contrast = 1.0;
    double m_gamma = 1.0;
};
