// SPDX-License-Identifier: GPL-3.0-or-later
#include "processing/ToneCurve.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The share of the greys at each end that autolevel lets go to pure black or white.
constexpr double kLevelsClip = 0.005;

double Clamp(double grey)
{
    return std::clamp(grey, 0.0, 255.0);
}

} // namespace

ToneCurve ToneCurve::For(const ProcessingOptions& options, const double* greys, int width, const QRect& area)
{
    ToneCurve curve;
    curve.m_contrast = 1.0 + options.contrast / 100.0;
    curve.m_gamma = options.gamma;
    if (!options.autolevel || area.isEmpty() || !greys)
        return curve;
    // A histogram of whole grey values is exact enough to find the ends and costs one pass.
    std::array<qint64, 256> histogram{};
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const double* row = greys + qsizetype(y) * width;
        for (int x = area.left(); x <= area.right(); ++x)
            ++histogram[size_t(std::clamp(int(row[x]), 0, 255))];
    }
    const qint64 total = qint64(area.width()) * area.height();
    const qint64 clip = qint64(double(total) * kLevelsClip);
    int low = 0;
    for (qint64 seen = 0; low < 255; ++low) {
        seen += histogram[size_t(low)];
        if (seen > clip)
            break;
    }
    int high = 255;
    for (qint64 seen = 0; high > 0; --high) {
        seen += histogram[size_t(high)];
        if (seen > clip)
            break;
    }
    // A page of one tone has nothing to stretch.
    if (high > low) {
        curve.m_low = low;
        curve.m_high = high + 1.0 > 255.0 ? 255.0 : high + 1.0;
    }
    return curve;
}

double ToneCurve::Apply(double grey) const
{
    double value = grey;
    if (m_low != 0.0 || m_high != 255.0)
        value = Clamp((value - m_low) * (255.0 / (m_high - m_low)));
    if (m_contrast != 1.0)
        value = Clamp((value - 127.5) * m_contrast + 127.5);
    if (m_gamma != 1.0)
        value = 255.0 * std::pow(Clamp(value) / 255.0, m_gamma);
    return Clamp(value);
}

void ToneCurve::ApplyTo(double* greys, qsizetype count) const
{
    // A page's worth of pow calls costs more than the rest of the page: the curve is sampled once
    // and read between its samples, which are within a millionth of a grey of the curve itself.
    std::array<double, kSamples + 1> samples{};
    for (int i = 0; i <= kSamples; ++i)
        samples[size_t(i)] = Apply(255.0 * i / kSamples);
    for (qsizetype i = 0; i < count; ++i) {
        const double at = std::clamp(greys[i], 0.0, 255.0) * (kSamples / 255.0);
        const int below = std::min(int(at), kSamples - 1);
        const double share = at - below;
        greys[i] = samples[size_t(below)] + (samples[size_t(below) + 1] - samples[size_t(below)]) * share;
    }
}
