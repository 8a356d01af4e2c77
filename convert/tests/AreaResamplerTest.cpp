// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <algorithm>

#include "convert/AreaResampler.h"
#include "convert/CanvasCopy.h"
#include "convert/tests/InstructionSetLevels.h"
#include "imaging/Raster.h"
#include "testsupport/TestPictures.h"

namespace {

// Checks the area-averaging stretch and the plain copy against slow, simple integer arithmetic.
// Each picture starts as a QImage, is wrapped by RasterOf and stretched onto a canvas of one known
// colour, and is then read back. Inside the target the pixels must equal ReferenceMean, which
// works from the QImage and shares nothing with the stretch. For turned cases TurnedByHand turns
// the picture first, so the reference needs no notion of turning. The parameterised tests repeat
// this for the entries of kInstructionSets.
Raster RasterOf(const QImage& image)
{
    Raster raster;
    raster.Create(image.width(), image.height(), image.hasAlphaChannel() ? 32 : 24);
    // Format_ARGB32 is not premultiplied, so a pixel of alpha 0 keeps its colour bytes. A
    // premultiplied format would turn them to zero, and TakesColoursUnderTransparencyAsStored
    // would have nothing left to find.
    raster.Image() =
        image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    return raster;
}

Raster BlankCanvas(int width, int height, QRgb colour)
{
    Raster canvas;
    canvas.Create(width, height, 24);
    canvas.Image().fill(colour);
    return canvas;
}

QImage NoisePicture(int width, int height, quint32 seed)
{
    // A fixed seed gives the same picture on each run, so a failing pixel can be looked at again.
    QRandomGenerator random(seed);
    QImage image(width, height, QImage::Format_RGB32);
    // C++ leaves the order in which the three arguments draw their numbers open, so the same seed
    // may give other channels with another compiler. Expected values therefore have to be computed
    // from the picture, not written down as constants.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(random.bounded(256), random.bounded(256), random.bounded(256)));
    return image;
}

// The exact mean by brute force over every source pixel: overlaps in units where the source is
// scaled by the destination length and the destination by the source length.
QRgb ReferenceMean(const QImage& source, int width, int height, int x, int y)
{
    const qint64 sw = source.width();
    const qint64 sh = source.height();
    qint64 sums[3] = {0, 0, 0};
    for (qint64 sy = 0; sy < sh; ++sy) {
        // Source row sy covers [sy * height, (sy + 1) * height) and destination row y covers [y *
        // sh, (y + 1) * sh). With sh = 23, height = 7 and y = 0, source row 3 covers 21 to 28 and
        // the destination row 0 to 23, an overlap of 2; row 4 gives 23 - 28 = -5 and is skipped.
        const qint64 oy = std::min((sy + 1) * height, (y + 1) * sh) - std::max(sy * height, y * sh);
        if (oy <= 0)
            continue;
        for (qint64 sx = 0; sx < sw; ++sx) {
            const qint64 ox = std::min((sx + 1) * width, (x + 1) * sw) - std::max(sx * width, x * sw);
            if (ox <= 0)
                continue;
            const QRgb pixel = source.pixel(int(sx), int(sy));
            sums[0] += qRed(pixel) * ox * oy;
            sums[1] += qGreen(pixel) * ox * oy;
            sums[2] += qBlue(pixel) * ox * oy;
        }
    }
    // The overlaps along each axis add up to the source length, as 7 + 7 + 7 + 2 = 23 in the
    // example above, so the weights of any destination pixel total sw * sh.
    const qint64 total = sw * sh;
    // Adding half the divisor before dividing rounds halves up without leaving integers: sum 255
    // over total 2 gives (510 + 2) / 4 = 128.
    auto rounded = [total](qint64 sum) { return int((2 * sum + total) / (2 * total)); };
    return qRgb(rounded(sums[0]), rounded(sums[1]), rounded(sums[2]));
}

QImage UniformPictureWithAlpha()
{
    QImage image(7, 5, QImage::Format_ARGB32);
    // Alpha 0 over a real colour: invisible when blended, but the colour bytes are there to be
    // read.
    image.fill(qRgba(10, 200, 30, 0));
    return image;
}

// turned (x', y') = source (W - 1 - y', x')
QImage TurnedByHand(const QImage& source)
{
    // Width and height change places. For a 3 x 2 source the result is 2 x 3, its (0, 0) coming
    // from source (2, 0) and its (0, 2) from source (0, 0): the right edge becomes the top, a
    // quarter turn anticlockwise.
    QImage turned(source.height(), source.width(), QImage::Format_RGB32);
    for (int y = 0; y < turned.height(); ++y)
        for (int x = 0; x < turned.width(); ++x)
            turned.setPixel(x, y, source.pixel(source.width() - 1 - y, x));
    return turned;
}

// The source size is the one before the turn, the target the one after it: 4 x 9 with
// QuarterAnticlockwise is averaged as a 9 x 4 picture.
struct StretchCase {
    int sourceWidth;
    int sourceHeight;
    QRect target; // inside a 13 x 11 destination
    SourceTurn turn;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StretchCase; otherwise failures print the raw bytes of the case.
void PrintTo(const StretchCase& c, std::ostream* out)
{
    *out << c.sourceWidth << " x " << c.sourceHeight << " onto " << c.target.width() << " x "
         << c.target.height();
}

// Every case at every instruction set: each set's paths must give the reference's pixels.
class StretchAreaAverageTest : public InstructionSetFixture<std::tuple<StretchCase, InstructionSet>> {};

TEST_P(StretchAreaAverageTest, EveryPixelIsTheExactAreaMean)
{
    const StretchCase& c = std::get<0>(GetParam());
    const QImage picture =
        NoisePicture(c.sourceWidth, c.sourceHeight, quint32(c.sourceWidth * 131 + c.sourceHeight));
    const Raster source = RasterOf(picture);
    Raster destination = BlankCanvas(13, 11, qRgb(1, 2, 3));
    ASSERT_TRUE(StretchAreaAverage(source, destination, c.target, c.turn));

    const QImage seen = c.turn == SourceTurn::None ? picture : TurnedByHand(picture);
    // The loops run over the whole canvas and not just the target, so a write outside the target
    // shows as a lost background pixel.
    for (int y = 0; y < 11; ++y) {
        for (int x = 0; x < 13; ++x) {
            const QRgb got = destination.Image().pixel(x, y);
            const QPoint at(x, y);
            const QRgb expected = c.target.contains(at)
                                      ? ReferenceMean(seen, c.target.width(), c.target.height(),
                                                      x - c.target.x(), y - c.target.y())
                                      : qRgb(1, 2, 3);
            ASSERT_EQ(got, expected) << "pixel " << x << ", " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, StretchAreaAverageTest,
    testing::Combine(
        testing::Values(StretchCase{37, 23, QRect(2, 1, 11, 7), SourceTurn::None}, // shrink, uneven
                        StretchCase{5, 3, QRect(0, 0, 13, 11), SourceTurn::None},  // enlarge
                        StretchCase{13, 4, QRect(0, 3, 13, 5), SourceTurn::None},  // one axis each way
                        StretchCase{7, 6, QRect(3, 2, 7, 6), SourceTurn::None},    // same size
                        StretchCase{29, 17, QRect(1, 0, 9, 11), SourceTurn::QuarterAnticlockwise},
                        StretchCase{4, 9, QRect(0, 0, 13, 11), SourceTurn::QuarterAnticlockwise},
                        StretchCase{1, 31, QRect(4, 4, 1, 1), SourceTurn::QuarterAnticlockwise},
                        StretchCase{300, 5, QRect(5, 2, 2, 3), SourceTurn::None}, // 150 pixels a span
                        StretchCase{7, 290, QRect(0, 0, 3, 11), SourceTurn::QuarterAnticlockwise},
                        // many rows to a destination line, so interior rows go in pairs
                        StretchCase{64, 300, QRect(0, 0, 13, 11), SourceTurn::None},
                        StretchCase{300, 64, QRect(0, 0, 13, 11), SourceTurn::QuarterAnticlockwise}),
        kInstructionSets));

// The copy made for a picture already at its fitted size gives the stretch's own pixels, and
// leaves the rest of the canvas alone; a size that does not fit is refused.
TEST(CopyOntoTargetTest, GivesTheStretchesPixelsAtOnePixelAPixel)
{
    // A copy needs the target to have the source's size, with the sides swapped when turned: 6 x 9
    // goes onto 9 x 6.
    const StretchCase cases[] = {
        {7, 6, QRect(3, 2, 7, 6), SourceTurn::None},
        {13, 11, QRect(0, 0, 13, 11), SourceTurn::None},
        {6, 9, QRect(4, 1, 9, 6), SourceTurn::QuarterAnticlockwise},
        {1, 13, QRect(0, 10, 13, 1), SourceTurn::QuarterAnticlockwise},
    };
    for (const StretchCase& c : cases) {
        const Raster source = RasterOf(NoisePicture(c.sourceWidth, c.sourceHeight, 7));
        Raster stretched = BlankCanvas(13, 11, qRgb(1, 2, 3));
        Raster copied = BlankCanvas(13, 11, qRgb(1, 2, 3));
        ASSERT_TRUE(StretchAreaAverage(source, stretched, c.target, c.turn));
        ASSERT_TRUE(CopyOntoTarget(source.View(), c.turn, copied.View(), c.target));
        EXPECT_EQ(copied.Image(), stretched.Image()) << c.target.width() << " x " << c.target.height();
    }
    const Raster source = RasterOf(NoisePicture(7, 6, 7));
    Raster canvas = BlankCanvas(13, 11, qRgb(1, 2, 3));
    // 6 x 7 is the source's size with the sides swapped, which would fit only with a turn.
    EXPECT_FALSE(CopyOntoTarget(source.View(), SourceTurn::None, canvas.View(), QRect(0, 0, 6, 7)));
    // The size is right here, but columns 8 to 14 run past a canvas 13 wide.
    EXPECT_FALSE(CopyOntoTarget(source.View(), SourceTurn::None, canvas.View(), QRect(8, 0, 7, 6)));
}

// The cases below also run once per instruction set.
class StretchAtEveryInstructionSet : public AtEveryInstructionSet {};
INSTANTIATE_TEST_SUITE_P(Paths, StretchAtEveryInstructionSet, kInstructionSets, InstructionSetTestName);

TEST_P(StretchAtEveryInstructionSet, KeepsAUniformColourExactly)
{
    const QRgb colour = qRgb(201, 37, 118);
    // 997 and 1301 are prime, so no inner edge between destination pixels falls on a source
    // pixel's edge and the end weights vary from span to span. If the weights of one pixel did not
    // add up to the divisor exactly, the colour would shift there.
    const Raster uniform = RasterOf(UniformPicture(997, 1301, colour));
    Raster destination = BlankCanvas(600, 700, qRgb(255, 255, 255));
    ASSERT_TRUE(StretchAreaAverage(uniform, destination, QRect(0, 3, 593, 697), SourceTurn::None));
    for (int y = 3; y < 700; ++y)
        for (int x = 0; x < 593; ++x)
            ASSERT_EQ(destination.Image().pixel(x, y), colour) << x << ", " << y;
}

// Past 16.8 megapixels the sums need 64 bits.
TEST_P(StretchAtEveryInstructionSet, AveragesVeryLargePicturesExactly)
{
    // 4400 * 4000 is 17,600,000 units of weight; times 255 for a white pixel this makes
    // 4,488,000,000, more than the 4,294,967,295 that 32 bits hold.
    QImage picture = UniformPicture(4400, 4000, qRgb(0, 0, 0));
    for (int y = 0; y < 4000; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        std::fill(row + 2200, row + 4400, qRgb(255, 255, 255));
    }
    Raster destination = BlankCanvas(3, 2, qRgb(9, 9, 9));
    ASSERT_TRUE(StretchAreaAverage(RasterOf(picture), destination, QRect(0, 0, 3, 2)));
    // The middle column covers 1466.67 source columns, half black and half white.
    EXPECT_EQ(destination.Image().pixel(0, 0), qRgb(0, 0, 0));
    // The column runs from 1466.67 to 2933.33, with the change to white at its midpoint, 2200. The
    // mean is 127.5, which rounds up to 128.
    EXPECT_EQ(destination.Image().pixel(1, 1), qRgb(128, 128, 128));
    EXPECT_EQ(destination.Image().pixel(2, 0), qRgb(255, 255, 255));
}

TEST_P(StretchAtEveryInstructionSet, HalvesAOnePixelCheckerboardToMidGrey)
{
    QImage checkerboard(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            checkerboard.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    // The fill differs from the expected grey, so a pixel left unwritten fails too.
    Raster destination = BlankCanvas(32, 24, qRgb(9, 9, 9));
    ASSERT_TRUE(StretchAreaAverage(RasterOf(checkerboard), destination, QRect(0, 0, 32, 24)));
    // 127.5 rounds half up
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(destination.Image().pixel(x, y), qRgb(128, 128, 128));
}

// The stretch must neither weigh by alpha nor blend: blending alpha 0 onto this canvas would leave
// it white.
TEST_P(StretchAtEveryInstructionSet, TakesColoursUnderTransparencyAsStored)
{
    const Raster source = RasterOf(UniformPictureWithAlpha());
    Raster destination = BlankCanvas(4, 4, qRgb(255, 255, 255));
    ASSERT_TRUE(StretchAreaAverage(source, destination, QRect(0, 0, 4, 4)));
    EXPECT_EQ(destination.Image().pixel(0, 0), qRgb(10, 200, 30));
    EXPECT_EQ(destination.Image().pixel(3, 3), qRgb(10, 200, 30));
}

// The parameterised suite is registered with its prefix, as Sizes/StretchAreaAverageTest, so this
// plain test does not clash with the fixture of the same name.
TEST(StretchAreaAverageTest, RefusesBadArguments)
{
    const Raster source = RasterOf(NoisePicture(5, 5, 1));
    Raster destination = BlankCanvas(10, 10, qRgb(0, 0, 0));
    EXPECT_FALSE(StretchAreaAverage(source, destination, QRect(5, 5, 6, 2))); // past the edge
    EXPECT_FALSE(StretchAreaAverage(source, destination, QRect(0, 0, 0, 4))); // empty
    Raster empty;
    EXPECT_FALSE(StretchAreaAverage(empty, destination, QRect(0, 0, 2, 2)));
    Raster page;
    ASSERT_TRUE(page.Create(10, 10, 4));
    EXPECT_FALSE(StretchAreaAverage(source, page, QRect(0, 0, 2, 2))); // not a colour raster
}

} // namespace
