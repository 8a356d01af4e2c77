// SPDX-License-Identifier: GPL-3.0-or-later
// Transparency is not drawn: every decoder gives the colours the file stores, pixel for pixel,
// whatever the file says about transparency; and an index beyond a palette is black. Each file
// is made here, sample by sample, and read by the direct decoders and by Qt's plugins.

#include <gtest/gtest.h>

#include <QBuffer>
#include <random>

#include "imaging/QtPictureLoading.h"
#include "imaging/Raster.h"
#include "testsupport/PngWriting.h"

namespace {

// Makes PNG and TIFF files in memory from known samples, decodes them and compares each pixel with
// the colour worked out from those samples. For PNG, MakePicture turns a StoredCase into a
// PngPicture, from which WritePngPicture makes the file and StoredColour the expectation, and
// Decoded runs once for each Path. The TIFF test writes its own bytes with RgbaTiff and reads them
// through Raster alone. Only the low 24 bits of a pixel are compared, so alpha never counts. The
// random generators have fixed seeds, so a failing run can be repeated.
enum class Path { Direct, QtPlugins };

// A load error comes back as a null image, which ExpectStoredColours reports as a failure.
QImage Decoded(const QByteArray& file, Path path)
{
    if (path == Path::Direct) {
        Raster raster;
        return raster.LoadBytes(file) == RasterLoadError::None ? raster.Image() : QImage();
    }
    // QBuffer wants a pointer to a non-const array, which the const parameter cannot give; the
    // copy has to outlive the buffer.
    QByteArray copy = file;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImage image;
    return LoadWithQtPlugins(buffer, QByteArrayView(file), image) == RasterLoadError::None ? image : QImage();
}

struct StoredCase {
    const char* name;
    int colourType;
    int depth;
    bool interlaced;
    int key;                 // grey and RGB: the transparent value (RGB: key, key + 1, key + 2); -1 none
    int paletteSize;         // palette files: PLTE entries; indices reach two beyond
    bool everyValue = false; // 256 x 256 pixels through every 16-bit value, not random ones
};

// GoogleTest finds this overload through the namespace of StoredCase and prints the case's name
// instead of its raw bytes.
void PrintTo(const StoredCase& c, std::ostream* out)
{
    *out << c.name;
}

// Random samples, every fifth pixel the transparent colour.
PngPicture MakePicture(const StoredCase& c)
{
    PngPicture picture;
    // 256 x 256 gives 65536 pixels, one for each 16-bit value. At 23 pixels, rows of 1, 2 or 4
    // bits a sample end inside a byte: 23 one-bit samples leave one bit of the third byte over.
    picture.width = c.everyValue ? 256 : 23;
    picture.height = c.everyValue ? 256 : 9;
    picture.colourType = c.colourType;
    picture.depth = c.depth;
    picture.interlaced = c.interlaced;
    const int channels = PngChannels(c.colourType);
    // The largest sample drawn. Nine palette entries at depth 4 give min(15, 10) = 10, so indices
    // 9 and 10 have no entry; one entry at depth 1 gives min(1, 2) = 1, as the depth allows no
    // more.
    const int top =
        c.colourType == kPngPalette ? std::min((1 << c.depth) - 1, c.paletteSize + 1) : (1 << c.depth) - 1;
    std::mt19937 random(unsigned(c.colourType * 100 + c.depth));
    for (int p = 0; p < picture.width * picture.height; ++p) {
        for (int ch = 0; ch < channels; ++ch) {
            // With everyValue the samples count upwards across channels and wrap: RGB pixel 21845
            // holds 65535, 0, 1. A random value is drawn even where the key then replaces it, so
            // cases of the same colour type and depth differ only in their keyed pixels.
            int value = c.everyValue ? (p * channels + ch) % 65536 : int(random() % unsigned(top + 1));
            if (c.key >= 0 && p % 5 == 0)
                value = c.key + ch;
            picture.samples.push_back(value);
        }
    }
    // Three values are set for grey as well, though only the first of them is put into grey
    // samples.
    if (c.key >= 0)
        picture.transparentColour = std::vector<int>{c.key, c.key + 1, c.key + 2};
    // The remainder is taken before the subtraction, so green stays within 0 to 255: entry 24
    // gives 255 - 8 = 247. Blue passes 255 from entry 51 on and qRgba keeps its low byte. Entry 0
    // and every third after it are fully transparent, so even a palette of one entry has a
    // transparent colour.
    for (int i = 0; i < c.paletteSize; ++i)
        picture.palette.push_back(qRgba(i * 37 % 256, 255 - i * 11 % 256, i * 5 + 3, i % 3 == 0 ? 0 : 255));
    return picture;
}

// Works from the samples and never from the file, so a decoder cannot influence what is expected
// of it.
QRgb StoredColour(const PngPicture& picture, int x, int y)
{
    const int channels = PngChannels(picture.colourType);
    // Samples lie row by row with a pixel's channels together, interlaced or not: in a
    // 23-pixel-wide RGB picture, channel 1 of pixel (2, 1) is sample (23 + 2) * 3 + 1 = 76.
    const auto at = [&](int channel) {
        return picture
            .samples[(size_t(y) * size_t(picture.width) + size_t(x)) * size_t(channels) + size_t(channel)];
    };
    switch (picture.colourType) {
    case kPngPalette:
        // The mask drops the entry's alpha, so a fully transparent entry is still expected to show
        // its colour.
        return size_t(at(0)) < picture.palette.size() ? picture.palette[size_t(at(0))] & 0xFFFFFFu : 0u;
    case kPngRgb:
    case kPngRgba:
        return qRgb(SampleTo8Bits(at(0), picture.depth), SampleTo8Bits(at(1), picture.depth),
                    SampleTo8Bits(at(2), picture.depth)) &
               0xFFFFFFu;
    // Grey with and without alpha both come here; channel 0 is the grey, and an alpha sample is
    // not read.
    default: {
        const int grey = SampleTo8Bits(at(0), picture.depth);
        return qRgb(grey, grey, grey) & 0xFFFFFFu;
    }
    }
}

// A failed ASSERT leaves only this function, so the caller still goes on to the other path.
void ExpectStoredColours(const PngPicture& picture, const QImage& image)
{
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.size(), QSize(picture.width, picture.height));
    int differing = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const QRgb expected = StoredColour(picture, x, y);
            const QRgb actual = image.pixel(x, y) & 0xFFFFFFu;
            // Each mismatch raises the count, but only the first three are printed: ten wrong
            // pixels give three messages and a final count of 10.
            if (expected != actual && differing++ < 3)
                ADD_FAILURE() << "pixel " << x << "," << y << ": stored " << std::hex << expected
                              << ", given " << actual;
        }
    }
    EXPECT_EQ(differing, 0);
}

class StoredColoursTest : public testing::TestWithParam<StoredCase> {};

TEST_P(StoredColoursTest, BothPathsGiveTheStoredColours)
{
    const PngPicture picture = MakePicture(GetParam());
    const QByteArray file = WritePngPicture(picture);
    // Stops here if no file was made, so that the decoders are not blamed for it.
    ASSERT_FALSE(file.isEmpty());
    for (const Path path : {Path::Direct, Path::QtPlugins}) {
        SCOPED_TRACE(path == Path::Direct ? "direct" : "Qt's plugins");
        ExpectStoredColours(picture, Decoded(file, path));
    }
}

// An RGB key needs room for key + 2 within the depth, as 65000 has at 16 bits. Each palette is
// smaller than its depth allows, which leaves room for indices beyond it.
INSTANTIATE_TEST_SUITE_P(
    Png, StoredColoursTest,
    testing::Values(StoredCase{"rgb16_key", kPngRgb, 16, false, 5000, 0},
                    StoredCase{"rgb16_key_interlaced", kPngRgb, 16, true, 65000, 0},
                    StoredCase{"rgb16", kPngRgb, 16, false, -1, 0},
                    StoredCase{"rgba16", kPngRgba, 16, false, -1, 0},
                    StoredCase{"grey1_key_black", kPngGrey, 1, false, 0, 0},
                    StoredCase{"grey2_key_white", kPngGrey, 2, false, 3, 0},
                    StoredCase{"grey2_key_dark", kPngGrey, 2, true, 1, 0},
                    StoredCase{"grey4_key", kPngGrey, 4, false, 9, 0},
                    StoredCase{"grey8_key_white", kPngGrey, 8, false, 255, 0},
                    StoredCase{"grey8_key_interlaced", kPngGrey, 8, true, 128, 0},
                    StoredCase{"grey16_key", kPngGrey, 16, false, 40000, 0},
                    StoredCase{"grey16", kPngGrey, 16, false, -1, 0},
                    StoredCase{"grey16_every_value", kPngGrey, 16, false, -1, 0, true},
                    StoredCase{"rgb16_every_value", kPngRgb, 16, false, -1, 0, true},
                    StoredCase{"rgba16_every_value", kPngRgba, 16, false, -1, 0, true},
                    StoredCase{"grey_alpha16_every_value", kPngGreyAlpha, 16, false, -1, 0, true},
                    StoredCase{"grey_alpha16", kPngGreyAlpha, 16, false, -1, 0},
                    StoredCase{"rgb8_key", kPngRgb, 8, false, 10, 0},
                    StoredCase{"palette1_one_entry", kPngPalette, 1, false, -1, 1},
                    StoredCase{"palette2_beyond", kPngPalette, 2, false, -1, 2},
                    StoredCase{"palette4_beyond", kPngPalette, 4, true, -1, 9},
                    StoredCase{"palette8_beyond", kPngPalette, 8, false, -1, 100},
                    StoredCase{"palette8_beyond_interlaced", kPngPalette, 8, true, -1, 30}));

// ---- TIFF: the alpha sample marked unspecified (0), associated (1) or unassociated (2) ----

// An uncompressed 8-bit RGBA TIFF in one strip, in either byte order, classic or BigTIFF.
QByteArray RgbaTiff(int width, int height, const std::vector<QRgb>& pixels, int alphaKind, bool little,
                    bool big = false)
{
    QByteArray out;
    // Writes the low size bytes of value in the file's byte order: 42 in two bytes is 2A 00 in
    // little-endian and 00 2A in big-endian.
    const auto put = [&](quint64 value, int size) {
        for (int i = 0; i < size; ++i)
            out += char(value >> (8 * (little ? i : size - 1 - i)));
    };
    constexpr int kShort = 3;
    constexpr int kLong = 4;
    // Must equal the number of entries written below, since the offsets that follow are computed
    // from it.
    constexpr int kEntries = 11;
    const int offsetSize = big ? 8 : 4;
    const int countSize = big ? 8 : 2;
    const quint32 directoryAt = big ? 16 : 8;
    // The directory is a count, the entries and the offset of the next directory. Classic: 8 + 2 +
    // 11 * 12 + 4 = 146, with pixels at 154; BigTIFF: 16 + 8 + 11 * 20 + 8 = 252, with pixels at
    // 260.
    const quint32 bitsAt = directoryAt + quint32(countSize + kEntries * (4 + 2 * offsetSize) + offsetSize);
    const quint32 pixelsAt = bitsAt + 8;
    out += little ? "II" : "MM";
    if (big) {
        put(43, 2);
        put(8, 2);
        put(0, 2);
        put(directoryAt, 8);
    } else {
        put(42, 2);
        put(directoryAt, 4);
    }
    put(kEntries, countSize);
    const auto entry = [&](int tag, int type, quint32 count, quint32 value) {
        put(quint32(tag), 2);
        put(quint32(type), 2);
        // The count and the value field are both as wide as an offset. Padding follows the value,
        // which matters in big-endian: a single SHORT of 1 is 00 01 00 00, not 00 00 00 01.
        put(count, offsetSize);
        // A value that fits sits at the start of the value field.
        const int valueSize = type == kShort && count == 1 ? 2 : 4;
        put(value, valueSize);
        put(0, offsetSize - valueSize);
    };
    // TIFF wants the entries in ascending order of tag.
    entry(256, kLong, 1, quint32(width));
    entry(257, kLong, 1, quint32(height));
    if (big) { // four SHORTs fit in BigTIFF's value field
        put(258, 2);
        put(kShort, 2);
        put(4, offsetSize);
        for (int i = 0; i < 4; ++i)
            put(8, 2);
    } else {
        entry(258, kShort, 4, bitsAt);
    }
    entry(259, kShort, 1, 1); // no compression
    entry(262, kShort, 1, 2); // RGB
    entry(273, kLong, 1, pixelsAt);
    entry(277, kShort, 1, 4);
    entry(278, kLong, 1, quint32(height));
    entry(279, kLong, 1, quint32(width * height * 4));
    entry(284, kShort, 1, 1); // samples of a pixel together
    entry(338, kShort, 1, quint32(alphaKind));
    // A next-directory offset of zero ends the chain: the file holds one picture.
    put(0, offsetSize);
    // Written in both forms, because pixelsAt counts these eight bytes either way.
    for (int i = 0; i < 4; ++i)
        put(8, 2); // classic TIFF's BitsPerSample; unread in BigTIFF
    // The colours are written as they are, not multiplied by alpha, even when the alpha is marked
    // associated.
    for (const QRgb pixel : pixels)
        for (const int sample : {qRed(pixel), qGreen(pixel), qBlue(pixel), qAlpha(pixel)})
            out += char(sample);
    return out;
}

// The parametrised tests run as Png/StoredColoursTest, so this plain TEST does not share a suite
// with their fixture.
TEST(StoredColoursTest, ATiffGivesItsStoredColoursWhateverItsAlphaIs)
{
    const int width = 13;
    const int height = 5;
    std::vector<QRgb> pixels;
    std::mt19937 random(5);
    for (int i = 0; i < width * height; ++i) {
        // A third of the pixels are fully transparent, a third opaque and the rest random, so a
        // decoder that applies alpha changes colours.
        const int alpha = i % 3 == 0 ? 0 : i % 3 == 1 ? 255 : int(random() % 256);
        pixels.push_back(qRgba(int(random() % 256), int(random() % 256), int(random() % 256), alpha));
    }
    for (const int alphaKind : {0, 1, 2}) {
        for (const int form : {0, 1, 2}) { // classic little-endian, big-endian, BigTIFF
            const bool little = form != 1;
            const bool big = form == 2;
            SCOPED_TRACE(testing::Message() << "alpha kind " << alphaKind << (little ? " II" : " MM")
                                            << (big ? " BigTIFF" : ""));
            Raster raster;
            // A failed ASSERT here ends the whole test, leaving the remaining combinations
            // untried.
            ASSERT_EQ(raster.LoadBytes(RgbaTiff(width, height, pixels, alphaKind, little, big)),
                      RasterLoadError::None);
            ASSERT_EQ(raster.Image().size(), QSize(width, height));
            int differing = 0;
            for (int i = 0; i < width * height; ++i) {
                // Pixels are numbered row by row: with a width of 13, pixel 30 is at (4, 2).
                const QRgb given = raster.Image().pixel(i % width, i / width) & 0xFFFFFFu;
                if (given != (pixels[size_t(i)] & 0xFFFFFFu) && differing++ < 3)
                    ADD_FAILURE() << "pixel " << i << ": stored " << std::hex << pixels[size_t(i)]
                                  << ", given " << given;
            }
            EXPECT_EQ(differing, 0);
        }
    }
}

} // namespace
