// SPDX-License-Identifier: GPL-3.0-or-later
// The direct JPEG and PNG decoders against the path through Qt's image plugins: the same pixels
// for every kind of file they take, refusals for damaged files, the orientation tag applied.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <csetjmp>
#include <cstdio>
#include <random>
#include <vector>

#include <png.h>

#include "convert/PagePipeline.h"
#include "imaging/JpegDecoding.h"
#include "imaging/PictureSniffing.h"
#include "imaging/PngDecoding.h"
#include "imaging/QtPictureLoading.h"
#include "imaging/Raster.h"
#include "testsupport/JpegWriting.h"
#include "testsupport/TestPictures.h"

namespace {

// A photo-like picture: smooth gradients, fine noise and hard edges, odd size.
QImage Photo(int width, int height, unsigned seed)
{
    // The standard fixes the engine's numbers but not the distribution's, so the picture may
    // differ between standard libraries. The tests therefore compare two readings of the same file
    // and hold no expected pixels.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(-24, 24);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Blocks of 7 x 5 pixels, every third one along a row with 90 taken off its green: at
            // (7, 10) the sum is 1 + 2 = 3, so that block is darkened. The steps give the JPEG
            // coder sharp edges to work on.
            const int edge = ((x / 7 + y / 5) % 3 == 0) ? 90 : 0;
            // The noise reaches 24 either way and the edge takes off up to 90, so values leave 0
            // to 255 near the borders and have to be clamped before qRgb packs them.
            row[x] = qRgb(qBound(0, x * 255 / width + noise(random), 255),
                          qBound(0, y * 255 / height + noise(random) - edge, 255),
                          qBound(0, (x + y) % 256 + noise(random) / 2, 255));
        }
    }
    return image;
}

// What the program's path through Qt's plugins gives for the same file (QtPictureLoading.h).
QImage ThroughQt(const QByteArray& bytes)
{
    // QBuffer wants a pointer to a QByteArray that is not const. The copy has to outlive the
    // buffer, so it is declared first.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImage image;
    return LoadWithQtPlugins(buffer, QByteArrayView(bytes), image) == RasterLoadError::None ? image
                                                                                            : QImage();
}

// Goes in through Raster::LoadBytes and not through one decoder, so the comparison includes
// whatever choice of decoder is made there. A load error becomes a null image, which
// ExpectSamePixels rejects.
QImage Direct(const QByteArray& bytes)
{
    Raster raster;
    if (raster.LoadBytes(bytes) != RasterLoadError::None)
        return QImage();
    return raster.Image();
}

// The page made from the decoder's rows as they come (EncodePictureFile) against the page made
// from the whole decoded picture, both quantisers: byte for byte.
void ExpectStreamedPageIsTheWholePicturesPage(const QByteArray& file, const char* suffix)
{
    ConversionFolder folder;
    const QString path = folder.Path(QStringLiteral("picture.") + QLatin1String(suffix));
    // An ASSERT that fails here leaves only this helper; the calling test goes on with its next
    // line.
    ASSERT_TRUE(WriteFile(path, file));
    Raster whole;
    ASSERT_EQ(whole.Load(path), RasterLoadError::None);
    // Both encoders get a fresh, empty array for each quantiser, while the decoded picture is
    // loaded once and used for both.
    for (const int dither : {0, 1}) {
        QByteArray expected;
        QByteArray streamed;
        ASSERT_TRUE(EncodeLoadedPicture(whole, dither, expected).Written());
        ASSERT_TRUE(EncodePictureFile(path, dither, streamed).Written());
        // Comparing inside EXPECT_TRUE keeps a failure to one line; EXPECT_EQ would print both
        // pages.
        EXPECT_TRUE(expected == streamed) << "dither " << dither;
    }
}

// Byte for byte, B, G, R and A of every pixel, and the layout.
void ExpectSamePixels(const QImage& expected, const QImage& actual)
{
    // Null images are refused first: if both paths failed, two null images would otherwise agree
    // in size and pass with no pixel compared.
    ASSERT_FALSE(expected.isNull());
    ASSERT_FALSE(actual.isNull());
    ASSERT_EQ(expected.size(), actual.size());
    // Only an EXPECT, so a different format is reported and the pixels are still compared. The
    // casts below rely on both images having four bytes a pixel.
    EXPECT_EQ(expected.format(), actual.format());
    int differing = 0;
    for (int y = 0; y < expected.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        for (int x = 0; x < expected.width(); ++x) {
            // The count goes up for each differing pixel, because && reaches it only after a
            // mismatch, but just the first three are written out. The total is checked after the
            // loops.
            if (a[x] != b[x] && differing++ < 3)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << a[x] << " vs " << b[x];
        }
    }
    EXPECT_EQ(differing, 0);
}

// ---- JPEG files of every common kind, written with libjpeg itself ----

struct JpegKind {
    const char* name;
    int width;
    int height;
    JpegForm form;
};

void PrintTo(const JpegKind& kind, std::ostream* out)
{
    *out << kind.name;
}

// The sampling factors are those of the brightness channel against the colour channels: 2, 2
// halves colour both ways (4:2:0), 2, 1 across only (4:2:2), 1, 1 keeps it whole. Fields not set
// here keep JpegForm's defaults.
JpegForm Sampled(int quality, int hSampling, int vSampling)
{
    JpegForm form;
    form.quality = quality;
    form.hSampling = hSampling;
    form.vSampling = vSampling;
    return form;
}

JpegForm Progressive(int quality)
{
    JpegForm form = Sampled(quality, 2, 2);
    form.progressive = true;
    return form;
}

// With a single channel there is nothing to subsample, hence 1, 1.
JpegForm Grey(int quality)
{
    JpegForm form = Sampled(quality, 1, 1);
    form.colour = JpegColour::Grey;
    return form;
}

JpegForm WithRestarts(int quality, int rows)
{
    JpegForm form = Sampled(quality, 2, 2);
    form.restartRows = rows;
    return form;
}

class JpegKindTest : public testing::TestWithParam<JpegKind> {};

TEST_P(JpegKindTest, GivesQtsPixels)
{
    const JpegKind& kind = GetParam();
    // Both readers get the same bytes, so what the compression loses does not matter, only that
    // they decode it alike, to the last bit.
    const QByteArray jpeg = WriteJpeg(Photo(kind.width, kind.height, unsigned(kind.width)), kind.form);
    ExpectSamePixels(ThroughQt(jpeg), Direct(jpeg));
}

TEST_P(JpegKindTest, StreamedPageIsTheWholePicturesPage)
{
    const JpegKind& kind = GetParam();
    ExpectStreamedPageIsTheWholePicturesPage(WriteJpeg(Photo(kind.width, kind.height, 3), kind.form), "jpg");
}

// Odd sizes leave the last colour sample covering less than a full pair: 203 x 157 at 4:2:0 has
// 102 x 79 colour samples. The one-pixel file is the extreme, a whole coded block for a single
// pixel.
INSTANTIATE_TEST_SUITE_P(Kinds, JpegKindTest,
                         testing::Values(JpegKind{"subsampled_420", 203, 157, Sampled(90, 2, 2)},
                                         JpegKind{"subsampled_422", 131, 97, Sampled(85, 2, 1)},
                                         JpegKind{"subsampled_440", 77, 121, Sampled(85, 1, 2)},
                                         JpegKind{"full_444", 99, 65, Sampled(100, 1, 1)},
                                         JpegKind{"low_quality", 160, 120, Sampled(20, 2, 2)},
                                         JpegKind{"progressive", 181, 133, Progressive(92)},
                                         JpegKind{"grey", 151, 103, Grey(88)},
                                         JpegKind{"restart_markers", 129, 111, WithRestarts(80, 1)},
                                         JpegKind{"one_pixel", 1, 1, Sampled(90, 2, 2)},
                                         JpegKind{"photo_640x480", 640, 480, Sampled(92, 2, 2)}));

TEST(JpegDecodingTest, QtsOwnJpegsGiveQtsPixels)
{
    for (const int quality : {40, 75, 95}) {
        QByteArray jpeg;
        // QBuffer writes straight into the array, so jpeg is complete once save returns, without
        // closing the buffer.
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(Photo(317, 211, unsigned(quality)).save(&buffer, "jpeg", quality));
        ExpectSamePixels(ThroughQt(jpeg), Direct(jpeg));
    }
}

TEST(JpegDecodingTest, AFileThatEndsEarlyIsDamaged)
{
    const QByteArray jpeg = WriteJpeg(Photo(320, 240, 5), JpegForm{});
    for (const double share : {0.25, 0.5, 0.9}) {
        Raster raster;
        EXPECT_EQ(raster.LoadBytes(jpeg.left(qsizetype(double(jpeg.size()) * share))),
                  RasterLoadError::Damaged)
            << share;
        // A damaged file must leave no half-decoded picture in the raster.
        EXPECT_TRUE(raster.IsNull());
    }
    // The uncut file loads, which shows that the cuts and not the file itself caused the errors
    // above.
    Raster whole;
    EXPECT_EQ(whole.LoadBytes(jpeg), RasterLoadError::None);
}

TEST(JpegDecodingTest, AHeaderCutShortIsNoPicture)
{
    const QByteArray jpeg = WriteJpeg(Photo(64, 48, 1), JpegForm{});
    Raster raster;
    // Forty bytes end inside the tables that libjpeg writes ahead of the frame header, so not even
    // the size is known. That is NotAPicture, while a cut after the headers is Damaged.
    EXPECT_EQ(raster.LoadBytes(jpeg.left(40)), RasterLoadError::NotAPicture);
}

// ---- PNG files of every colour type and depth, written with libpng ----

struct PngKind {
    const char* name;
    int colourType;
    int depth;
    bool interlaced;
    int paletteSize; // palette files: entries in PLTE
    int transparent; // palette: tRNS entries; RGB: a transparent colour when > 0
};

void PrintTo(const PngKind& kind, std::ostream* out)
{
    *out << kind.name;
}

// libpng calls this through a C function pointer, hence extern "C". The io pointer is the array
// handed to png_set_write_fn.
extern "C" void AppendToArray(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<QByteArray*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), qsizetype(length));
}
// The array needs no flushing, but a function has to be given: with null, libpng falls back on its
// own flush, which takes the io pointer for a FILE*.
extern "C" void NoFlush(png_structp)
{
}

// Writes random samples, seeded by colour type and depth so that a kind gives the same samples at
// each run. Returns an empty array when libpng reports an error.
QByteArray WritePng(const PngKind& kind, int width, int height)
{
    QByteArray bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // No error handler was given, so libpng reports an error by jumping back to here, with setjmp
    // then returning non-zero. This has to come before the calls below, which may all end that
    // way.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &bytes, AppendToArray, NoFlush);
    png_set_check_for_invalid_index(png, 0); // indices beyond the palette are part of the cases
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), kind.depth, kind.colourType,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    std::vector<png_byte> alphas;
    if (kind.colourType == PNG_COLOR_TYPE_PALETTE) {
        // The casts wrap at 256: entry 7 has red 259 - 256 = 3. As 37 is odd, no two of up to 256
        // entries share a red value, so a mixed-up index shows as a wrong colour.
        for (int i = 0; i < kind.paletteSize; ++i)
            palette.push_back(png_color{png_byte(i * 37), png_byte(255 - i * 11), png_byte(i * 5 + 3)});
        png_set_PLTE(png, info, palette.data(), kind.paletteSize);
        // Four entries get alphas 0, 40, 80 and 120. Entry 0 is fully transparent whenever the
        // chunk is written, and palette entries past the end of tRNS count as opaque.
        for (int i = 0; i < kind.transparent; ++i)
            alphas.push_back(png_byte(i * 40 % 256));
        if (!alphas.empty())
            png_set_tRNS(png, info, alphas.data(), int(alphas.size()), nullptr);
    } else if (kind.colourType == PNG_COLOR_TYPE_RGB && kind.transparent > 0) {
        // Has to match the samples 10, 20, 30 written into the top-left corner below, or no pixel
        // would meet the transparent colour.
        png_color_16 colour{};
        colour.red = 10;
        colour.green = 20;
        colour.blue = 30;
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    png_write_info(png, info);
    const int channels = kind.colourType == PNG_COLOR_TYPE_RGB          ? 3
                         : kind.colourType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                         : kind.colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                        : 1;
    const int maximum = (1 << kind.depth) - 1;
    std::mt19937 random(unsigned(kind.colourType * 100 + kind.depth));
    std::vector<std::vector<png_byte>> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        std::vector<int> values(size_t(width * channels));
        for (int x = 0; x < width * channels; ++x) {
            int value = int(random() % unsigned(maximum + 1));
            // Up to two indices past the palette, as far as the depth can hold them: 3 entries at
            // depth 2 give min(4, 5) = 4, so index 3 has no entry; 2 entries at depth 1 give
            // min(2, 4) = 2 and all indices are valid.
            if (kind.colourType == PNG_COLOR_TYPE_PALETTE)
                value = int(random() % unsigned(std::min(maximum + 1, kind.paletteSize + 2))); // some beyond
            // x counts samples, not pixels, so x < 9 is three pixels, each 10, 20, 30, in the
            // first three rows.
            if (kind.colourType == PNG_COLOR_TYPE_RGB && kind.transparent > 0 && x < 9 && y < 3)
                value = (x % 3 + 1) * 10; // the transparent colour
            values[size_t(x)] = value;
        }
        std::vector<png_byte>& row = rows[size_t(y)];
        // Rounded up to whole bytes: 37 one-bit pixels take 5. The zeros matter, since the packing
        // below only sets bits with |=.
        row.assign(size_t((width * channels * kind.depth + 7) / 8), 0);
        for (int i = 0; i < width * channels; ++i) {
            if (kind.depth == 16) { // two bytes a sample, most significant first
                row[2 * size_t(i)] = png_byte(values[size_t(i)] >> 8);
                row[2 * size_t(i) + 1] = png_byte(values[size_t(i)] & 0xFF);
                continue;
            }
            const int bit = i * kind.depth;
            // Samples fill a byte from its high end. At depth 2, sample 5 starts at bit 10: byte
            // 1, shifted left by 8 - 2 - 2 = 4. At depth 8 the shift is 0.
            row[size_t(bit / 8)] |= png_byte(values[size_t(i)] << (8 - kind.depth - bit % 8));
        }
    }
    std::vector<png_bytep> pointers;
    pointers.reserve(rows.size());
    for (auto& row : rows)
        pointers.push_back(row.data());
    // Takes all rows at once, which lets libpng make the seven Adam7 passes itself; writing row by
    // row would need a loop over the passes for interlaced kinds.
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

class PngKindTest : public testing::TestWithParam<PngKind> {};

TEST_P(PngKindTest, GivesQtsPixels)
{
    // At depths under 8 an odd width leaves the last byte of a row partly used, so reading the
    // padding as pixels would show.
    const QByteArray png = WritePng(GetParam(), 37, 23);
    ASSERT_FALSE(png.isEmpty());
    ExpectSamePixels(ThroughQt(png), Direct(png));
}

TEST_P(PngKindTest, StreamedPageIsTheWholePicturesPage)
{
    // Wide and tall ones: turned and not.
    for (const QSize size : {QSize(1301, 333), QSize(333, 1301)}) {
        // The samples are random and hardly compress, so these files are close to their raw size
        // and the compressed data is long.
        const QByteArray png = WritePng(GetParam(), size.width(), size.height());
        ASSERT_FALSE(png.isEmpty());
        ExpectStreamedPageIsTheWholePicturesPage(png, "png");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PngKindTest,
    testing::Values(PngKind{"grey1", PNG_COLOR_TYPE_GRAY, 1, false, 0, 0},
                    PngKind{"grey2", PNG_COLOR_TYPE_GRAY, 2, false, 0, 0},
                    PngKind{"grey4", PNG_COLOR_TYPE_GRAY, 4, false, 0, 0},
                    PngKind{"grey8", PNG_COLOR_TYPE_GRAY, 8, false, 0, 0},
                    PngKind{"grey8_interlaced", PNG_COLOR_TYPE_GRAY, 8, true, 0, 0},
                    PngKind{"grey16_to_qt", PNG_COLOR_TYPE_GRAY, 16, false, 0, 0},
                    PngKind{"grey_alpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, 0, 0},
                    PngKind{"rgb8", PNG_COLOR_TYPE_RGB, 8, false, 0, 0},
                    PngKind{"rgb8_interlaced", PNG_COLOR_TYPE_RGB, 8, true, 0, 0},
                    PngKind{"rgb8_transparent_colour", PNG_COLOR_TYPE_RGB, 8, false, 0, 1},
                    PngKind{"rgb16_to_qt", PNG_COLOR_TYPE_RGB, 16, false, 0, 0},
                    PngKind{"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, 0, 0},
                    PngKind{"rgba8_interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true, 0, 0},
                    PngKind{"palette1_one_colour", PNG_COLOR_TYPE_PALETTE, 1, false, 1, 0},
                    PngKind{"palette1", PNG_COLOR_TYPE_PALETTE, 1, false, 2, 0},
                    PngKind{"palette2", PNG_COLOR_TYPE_PALETTE, 2, false, 3, 0},
                    PngKind{"palette4_alpha", PNG_COLOR_TYPE_PALETTE, 4, false, 9, 4},
                    PngKind{"palette8", PNG_COLOR_TYPE_PALETTE, 8, false, 200, 0},
                    PngKind{"palette8_alpha_interlaced", PNG_COLOR_TYPE_PALETTE, 8, true, 100, 30},
                    PngKind{"palette8_opaque_trns", PNG_COLOR_TYPE_PALETTE, 8, false, 50, 1}));

TEST(PngDecodingTest, QtsOwnPngsGiveQtsPixels)
{
    QImage argb = Photo(61, 43, 7).convertToFormat(QImage::Format_ARGB32);
    // A fully transparent pixel with a colour. The whole 32-bit value is compared, so the colour
    // has to survive as Qt's reader keeps it.
    argb.setPixel(3, 4, qRgba(200, 10, 20, 0));
    // Four picture formats, so that Qt writes colour with and without alpha, grey and palette
    // files.
    for (const QImage& picture :
         {Photo(61, 43, 3), argb, Photo(61, 43, 4).convertToFormat(QImage::Format_Grayscale8),
          Photo(61, 43, 5).convertToFormat(QImage::Format_Indexed8)}) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(picture.save(&buffer, "png"));
        ExpectSamePixels(ThroughQt(png), Direct(png));
    }
}

TEST(PngDecodingTest, BrokenOrCutDataIsDamaged)
{
    const QByteArray png = WritePng(PngKind{"rgb", PNG_COLOR_TYPE_RGB, 8, false, 0, 0}, 120, 90);
    // 120 x 90 random RGB pixels stay near 32,000 bytes, so even the last cut, some 1,600 bytes
    // short, falls inside the pixel data and not in the closing chunk.
    for (const double share : {0.3, 0.6, 0.95}) {
        Raster raster;
        EXPECT_EQ(raster.LoadBytes(png.left(qsizetype(double(png.size()) * share))), RasterLoadError::Damaged)
            << share;
    }
    QByteArray flipped = png;
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x55); // inside IDAT: its CRC fails
    Raster raster;
    EXPECT_EQ(raster.LoadBytes(flipped), RasterLoadError::Damaged);
}

TEST(PngDecodingTest, AFileWithoutTheLastCrcStillReadsAsQtReadsIt)
{
    const QByteArray png = WritePng(PngKind{"rgb", PNG_COLOR_TYPE_RGB, 8, false, 0, 0}, 20, 10);
    // A PNG ends with IEND: length, name and CRC, 4 bytes each and no data. Only the CRC goes, so
    // the pixels are all there.
    const QByteArray cut = png.left(png.size() - 4);
    ExpectSamePixels(ThroughQt(cut), Direct(cut));
}

TEST(PngDecodingTest, AHugeTextChunkClaimIsRefusedWithoutReservingIt)
{
    // 0x7FFFFFF0 bytes claimed, a handful present: nothing of the claim is allocated.
    QByteArray png = PngFile(4, 4);
    // The length stays below PNG's limit of 2^31 - 1, so the number alone is no reason to refuse
    // the chunk. Only finding 18,003 bytes where two thousand million are claimed is.
    png += BigEndian32(0x7FFFFFF0u) + QByteArray("tEXtkey") + QByteArray(18000, 'x');
    Raster raster;
    const RasterLoadError error = raster.LoadBytes(png);
    EXPECT_TRUE(error == RasterLoadError::Damaged || error == RasterLoadError::NotAPicture);
}

TEST(DirectDecodingTest, TheFirstBytesNameTheFormat)
{
    EXPECT_EQ(SniffFormat(reinterpret_cast<const uchar*>("\xFF\xD8\xFF\xE0"), 4), SniffedFormat::Jpeg);
    // The hex escape stops at P, which is no hexadecimal digit, so the byte is 0x89 as meant. The
    // lengths passed leave out the literal's closing null.
    EXPECT_EQ(SniffFormat(reinterpret_cast<const uchar*>("\x89PNG\r\n\x1a\n"), 8), SniffedFormat::Png);
    EXPECT_EQ(SniffFormat(reinterpret_cast<const uchar*>("BM"), 2), SniffedFormat::Other);
    // Half the signature is not enough: PNG needs all eight bytes.
    EXPECT_EQ(SniffFormat(reinterpret_cast<const uchar*>("\x89PNG"), 4), SniffedFormat::Other);
}

// The content decides, not the extension; the expected pixels come from the same JPEG bytes.
TEST(DirectDecodingTest, AJpegNamedPngLoadsAsTheJpegItIs)
{
    ConversionFolder folder;
    const QString path = folder.Path(QStringLiteral("photo.png"));
    const QByteArray jpeg = WriteJpeg(Photo(50, 30, 2), JpegForm{});
    ASSERT_TRUE(WriteFile(path, jpeg));
    Raster raster;
    ASSERT_EQ(raster.Load(path), RasterLoadError::None);
    ExpectSamePixels(ThroughQt(jpeg), raster.Image());
}

TEST(DirectDecodingTest, AStreamedFileThatEndsEarlyGivesNoPage)
{
    const QByteArray jpeg = WriteJpeg(Photo(1600, 1200, 5), JpegForm{});
    ConversionFolder folder;
    const QString path = folder.Path(QStringLiteral("cut.jpg"));
    // At 0.999 nearly all rows have been decoded before the end turns out to be missing. The error
    // must still reach the caller, so rows already taken in do not make a finished page.
    for (const double share : {0.3, 0.7, 0.999}) {
        ASSERT_TRUE(WriteFile(path, jpeg.left(qsizetype(double(jpeg.size()) * share))));
        QByteArray page;
        EXPECT_EQ(EncodePictureFile(path, 0, page).picture, RasterLoadError::Damaged) << share;
    }
    // About 3.2 million random bytes, so the last 0.1 per cent is some 3,200 bytes: that cut too
    // lands in the pixel data, well before the 12 bytes of IEND.
    const QByteArray png = WritePng(PngKind{"rgb", PNG_COLOR_TYPE_RGB, 8, false, 0, 0}, 1200, 900);
    for (const double share : {0.3, 0.7, 0.999}) {
        ASSERT_TRUE(WriteFile(path, png.left(qsizetype(double(png.size()) * share))));
        QByteArray page;
        EXPECT_EQ(EncodePictureFile(path, 0, page).picture, RasterLoadError::Damaged) << share;
    }
}

// Files the one-pass inflating path leaves to libpng, which decides as Qt's reader does.
TEST(DirectDecodingTest, WhatTheFastPathIsUnsureOfGoesToLibpng)
{
    const int width = 900;
    const int height = 300;
    // The stream as it stands inside a PNG before compression: for each row one filter byte, then
    // width * 3 bytes, 2701 in all. The bytes are filtered values, so the pixels are whatever
    // undoing the filters makes of them.
    QByteArray rows;
    for (int y = 0; y < height; ++y) {
        rows.append(char(y % 5)); // every filter type
        for (int x = 0; x < width * 3; ++x)
            rows.append(char((x * 7 + y * 13) % 251));
    }
    // qCompress puts a four-byte length ahead of the zlib stream. PNG wants the bare stream, so
    // mid(4) drops it.
    const QByteArray good = PngFile(width, height, qCompress(rows, 6).mid(4));
    // A text chunk with a wrong CRC: libpng warns and reads the picture.
    QByteArray badText = good;
    // The length is given because the text has a null between keyword and value; without it the
    // array would end at "Comment".
    const QByteArray text = PngChunk("tEXt", QByteArray("Comment\0hello", 13));
    QByteArray broken = text;
    // A chunk ends with its CRC, so changing the last byte leaves length, name and text right.
    broken[broken.size() - 1] = char(broken[broken.size() - 1] ^ 1);
    // 33 is the 8-byte signature plus the 25 bytes of IHDR (4 + 4 + 13 + 4), so the chunk goes in
    // directly after the header.
    badText.insert(33, broken);
    // A filter byte of 5: no picture can be made of it.
    QByteArray badFilterRows = rows;
    // The first byte of row 7, which held filter 2 until now. Filters run from 0 to 4. The rows
    // are compressed again afterwards, so the zlib checksum fits and the filter is the only thing
    // wrong.
    badFilterRows[qsizetype(width * 3 + 1) * 7] = char(5);
    const QByteArray badFilter = PngFile(width, height, qCompress(badFilterRows, 6).mid(4));

    ExpectStreamedPageIsTheWholePicturesPage(good, "png");
    ExpectStreamedPageIsTheWholePicturesPage(badText, "png");
    ConversionFolder folder;
    const QString path = folder.Path(QStringLiteral("filter.png"));
    ASSERT_TRUE(WriteFile(path, badFilter));
    QByteArray page;
    // The streamed and the whole-picture path have to give the same verdict on the file.
    EXPECT_EQ(EncodePictureFile(path, 0, page).picture, RasterLoadError::Damaged);
    Raster raster;
    EXPECT_EQ(raster.Load(path), RasterLoadError::Damaged);
}

} // namespace
