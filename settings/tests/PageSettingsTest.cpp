// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/PageSettings.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

using Bytes = std::array<unsigned char, kPageSettingsSize>;

// Pins the byte layout of the default PageSettings record and the limits of its 32-unit face name.
// The layout test copies the record to raw bytes, compares them with a table of offsets and
// requires zero wherever the table is silent. The face name tests first fill the name with stale
// letters, so that a unit left unwritten, or a read past the end, would show.
Bytes ImageOf(const PageSettings& settings)
{
    Bytes bytes;
    std::memcpy(bytes.data(), &settings, bytes.size());
    return bytes;
}

// Puts the lowest byte first whatever the host's order: bytes 2D FF give 0x2D + (0xFF << 8) =
// 0xFF2D. Widths below 8 are not sign-extended, so a stored byte of 128 reads as 128, not -128.
// The width must not exceed 8.
std::int64_t LittleEndianAt(const Bytes& bytes, std::size_t offset, std::size_t width)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value |= std::uint64_t(bytes[offset + i]) << (8 * i);
    return std::int64_t(value);
}

// The defaults as the stored file sees them: (file offset, width, value); every other byte is 0.
struct StoredField {
    std::size_t offset;
    std::size_t width;
    std::int64_t value;
};

// Gaps are part of the check: bytes 20 to 23 have no entry and so must be zero. The face name's
// seven units take bytes 56 to 69.
constexpr StoredField kDefaultImage[] = {
    {0, 4, 4},       {4, 4, 4},       {8, 4, 4},       {12, 4, 4},      {16, 4, 4}, // margins, spacing
    {24, 4, 4},                                                                     // tab count
    {28, 4, 16},                                                                    // lfHeight
    {51, 1, 128},    {54, 1, 2},      {55, 1, 0x31},                                // charset, quality, pitch
    {56, 2, 0xFF2D}, {58, 2, 0xFF33}, {60, 2, 0x0020}, {62, 2, 0x30B4}, // face "ＭＳ ゴシック"
    {64, 2, 0x30B7}, {66, 2, 0x30C3}, {68, 2, 0x30AF},
};

TEST(PageSettings, DefaultsLieAtTheirFileOffsets)
{
    const Bytes image = ImageOf(DefaultPageSettings());
    // Marks the bytes that a table entry covers; the second loop tests the others.
    Bytes seen{};
    for (const StoredField& field : kDefaultImage) {
        EXPECT_EQ(LittleEndianAt(image, field.offset, field.width), field.value) << "offset " << field.offset;
        for (std::size_t i = 0; i < field.width; ++i)
            seen[field.offset + i] = 1;
    }
    for (std::size_t i = 0; i < image.size(); ++i) {
        if (!seen[i]) {
            EXPECT_EQ(image[i], 0) << "offset " << i;
        }
    }
}

TEST(PageSettings, DefaultsByName)
{
    const PageSettings settings = DefaultPageSettings();
    EXPECT_EQ(settings.Reserved, 0);
    EXPECT_EQ(settings.TabCount, 4);
    EXPECT_EQ(settings.Font.lfHeight, 16);
    EXPECT_EQ(settings.Font.lfWeight, 0);
    EXPECT_EQ(settings.LargeItems, 0);
    EXPECT_EQ(settings.Dither, 0);
    EXPECT_EQ(FaceNameOf(settings.Font), QString::fromUtf16(u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF"));
}

struct FaceCase {
    const char* label;
    QString name;
    QString stored;
};

// GoogleTest finds this by argument lookup and shows the label in its messages instead of the
// object's bytes.
void PrintTo(const FaceCase& c, std::ostream* out)
{
    *out << c.label;
}

class FaceNameTable : public ::testing::TestWithParam<FaceCase> {};

TEST_P(FaceNameTable, BoundedCopyZeroesTheRest)
{
    FontRecord font = DefaultPageSettings().Font;
    // The default name is short and its tail already zero, so without this fill a copy that
    // skipped the tail would pass.
    std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), u'x'); // stale units
    SetFaceName(font, GetParam().name);
    EXPECT_EQ(FaceNameOf(font), GetParam().stored);
    // For a name of 31 units this checks just unit 31, the terminator; for the pair case it checks
    // units 30 and 31.
    for (qsizetype i = GetParam().stored.size(); i < 32; ++i)
        EXPECT_EQ(font.lfFaceName[i], u'\0') << "unit " << i;
}

// 31 letters are the most that leave room for a terminator in 32 units; 30 put a following
// surrogate pair across that bound.
const QString k31 = QString(31, QLatin1Char('a'));
const QString k30 = QString(30, QLatin1Char('a'));

// The labels become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Names, FaceNameTable,
    ::testing::Values(FaceCase{"empty", QString(), QString()},
                      FaceCase{"short", QStringLiteral("IPAGothic"), QStringLiteral("IPAGothic")},
                      FaceCase{"fits", k31, k31}, FaceCase{"cut", k31 + QStringLiteral("bc"), k31},
                      // U+1F600 as a pair at units 30 and 31: the bound would keep only its first half.
                      FaceCase{"pair", k30 + QString::fromUtf16(u"\U0001F600"), k30}),
    [](const auto& info) { return std::string(info.param.label); });

// A record loaded from a file is copied in as raw bytes, so its name may have no zero unit;
// reading must then stop at the array's end.
TEST(PageSettings, FaceNameStopsAtThe32ndUnitWithoutTerminator)
{
    FontRecord font = DefaultPageSettings().Font;
    std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), u'z');
    EXPECT_EQ(FaceNameOf(font), QString(32, QLatin1Char('z')));
}

} // namespace
