// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ProcessingOptions.h"

#include <array>
#include <cmath>
#include <utility>

namespace {

// Translates between the option enums and the names that flags and the options file use, and reads
// the numeric options from text. Each enum has one table of value and name pairs, and three
// templates search or list it, so both directions and the lists for help texts cannot drift apart.
// The public functions only choose the table or the range. Unknown names and unusable numbers come
// back as an empty optional, which leaves the reporting to the caller.
template <typename Value, std::size_t Count>
using NameTable = std::array<std::pair<Value, const char16_t*>, Count>;

// The count must equal the number of rows: too many rows do not compile, while too few leave a
// last entry whose name is a null pointer. Renaming a value changes what the flags and stored
// option files must say.
constexpr NameTable<ReadingOrder, 2> kOrders{{
    {ReadingOrder::LeftToRight, u"ltr"},
    {ReadingOrder::RightToLeft, u"rtl"},
}};
constexpr NameTable<SpreadHandling, 3> kSpreads{{
    {SpreadHandling::Turn, u"turn"},
    {SpreadHandling::Split, u"split"},
    {SpreadHandling::Both, u"both"},
}};
constexpr NameTable<CropMode, 3> kCrops{{
    {CropMode::Off, u"off"},
    {CropMode::Margins, u"margins"},
    {CropMode::Numbers, u"numbers"},
}};
constexpr NameTable<DiffusionKernel, 5> kKernels{{
    {DiffusionKernel::FloydSteinberg, u"fs"},
    {DiffusionKernel::Atkinson, u"atkinson"},
    {DiffusionKernel::SierraLite, u"sierra-lite"},
    {DiffusionKernel::Stucki, u"stucki"},
    {DiffusionKernel::Bayer, u"bayer"},
}};

template <typename Value, std::size_t Count> QString Name(const NameTable<Value, Count>& table, Value value)
{
    for (const auto& [entry, name] : table) {
        if (entry == value)
            return QString::fromUtf16(name);
    }
    // Reached only for a value without a row, so a new enum value needs one here to get a name.
    return {};
}

template <typename Value, std::size_t Count>
std::optional<Value> Named(const NameTable<Value, Count>& table, QStringView name)
{
    for (const auto& [entry, entryName] : table) {
        // The match is exact: "LTR" or " ltr" is not found, whereas the number readers trim their
        // text.
        if (name == QStringView(entryName))
            return entry;
    }
    return std::nullopt;
}

template <typename Value, std::size_t Count> QStringList Names(const NameTable<Value, Count>& table)
{
    QStringList names;
    // The table's order becomes the order of the names in help texts and completion.
    for (const auto& entry : table)
        names.append(QString::fromUtf16(entry.second));
    return names;
}

std::optional<int> WholeNumberWithin(QStringView text, int low, int high)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // toInt also fails on fractions, empty text and numbers too large for an int. A value outside
    // the range is refused, not clamped: a contrast of "101" gives nothing, "100" is accepted.
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

} // namespace

QString NameOf(ReadingOrder order)
{
    return Name(kOrders, order);
}
QString NameOf(SpreadHandling spreads)
{
    return Name(kSpreads, spreads);
}
QString NameOf(CropMode crop)
{
    return Name(kCrops, crop);
}
QString NameOf(DiffusionKernel kernel)
{
    return Name(kKernels, kernel);
}

std::optional<ReadingOrder> ReadingOrderNamed(QStringView name)
{
    return Named(kOrders, name);
}
std::optional<SpreadHandling> SpreadHandlingNamed(QStringView name)
{
    return Named(kSpreads, name);
}
std::optional<CropMode> CropModeNamed(QStringView name)
{
    return Named(kCrops, name);
}
std::optional<DiffusionKernel> DiffusionKernelNamed(QStringView name)
{
    return Named(kKernels, name);
}

QStringList ReadingOrderNames()
{
    return Names(kOrders);
}
QStringList SpreadHandlingNames()
{
    return Names(kSpreads);
}
QStringList CropModeNames()
{
    return Names(kCrops);
}
QStringList DiffusionKernelNames()
{
    return Names(kKernels);
}

std::optional<int> CropStrengthFrom(QStringView text)
{
    return WholeNumberWithin(text, kCropStrengthMin, kCropStrengthMax);
}

std::optional<double> GammaFrom(QStringView text)
{
    bool ok = false;
    // toDouble reads the C locale's decimal point, whatever the user's locale says.
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < kGammaMin || value > kGammaMax)
        return std::nullopt;
    return value;
}

std::optional<int> ContrastFrom(QStringView text)
{
    return WholeNumberWithin(text, kContrastMin, kContrastMax);
}
