// SPDX-License-Identifier: GPL-3.0-or-later
// The direct PNG path against the path through Qt's plugins, for every kind of PNG: each colour
// type at each of its bit depths, interlaced or not, with and without tRNS. The page made from
// the file as the program makes it (streamed or decoded whole) equals the page made from what
// Qt's path gives for the same file, in both quantisers; so a faster decoder cannot disagree.

#include <gtest/gtest.h>

#include <QBuffer>
#include <random>

#include "convert/PagePipeline.h"
#include "imaging/QtPictureLoading.h"
#include "testsupport/PngWriting.h"
#include "testsupport/TestPictures.h"

namespace {

struct PngKind {
    int colourType;
    int depth;
    bool interlaced;
    bool transparency; // tRNS: a transparent colour, or palette alphas
};

std::string Name(const PngKind& kind)
{
    const char* type = kind.colourType == kPngGrey        ? "grey"
                       : kind.colourType == kPngRgb       ? "rgb"
                       : kind.colourType == kPngPalette   ? "palette"
                       : kind.colourType == kPngGreyAlpha ? "grey_alpha"
                                                          : "rgba";
    return std::string(type) + std::to_string(kind.depth) + (kind.interlaced ? "_interlaced" : "") +
           (kind.transparency ? "_trns" : "");
}

std::string KindName(const testing::TestParamInfo<PngKind>& info)
{
    return Name(info.param);
}

void PrintTo(const PngKind& kind, std::ostream* out)
{
    *out << Name(kind);
}

std::vector<PngKind> EveryKind()
{
    const std::vector<std::pair<int, std::vector<int>>> depths = {{kPngGrey, {1, 2, 4, 8, 16}},
                                                                  {kPngRgb, {8, 16}},
                                                                  {kPngPalette, {1, 2, 4, 8}},
                                                                  {kPngGreyAlpha, {8, 16}},
                                                                  {kPngRgba, {8, 16}}};
    std::vector<PngKind> kinds;
    for (const auto& [type, typeDepths] : depths) {
        const bool keyAllowed = type == kPngGrey || type == kPngRgb || type == kPngPalette;
        for (const int depth : typeDepths)
            for (const bool interlaced : {false, true})
                for (const bool transparency : {false, true})
                    if (keyAllowed || !transparency)
                        kinds.push_back(PngKind{type, depth, interlaced, transparency});
    }
    return kinds;
}

// Smooth ramps with noise, every seventh pixel the transparent colour; a palette one entry
// short of what the depth can index, and the index beyond it used.
PngPicture MakePicture(const PngKind& kind, int width, int height)
{
    PngPicture picture;
    picture.width = width;
    picture.height = height;
    picture.colourType = kind.colourType;
    picture.depth = kind.depth;
    picture.interlaced = kind.interlaced;
    const int top = (1 << kind.depth) - 1;
    const int channels = PngChannels(kind.colourType);
    const std::vector<int> key = {top / 3, top / 2, top};
    std::mt19937 random(unsigned(kind.colourType * 64 + kind.depth));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                const double ramp =
                    double((x * (c + 1) + y * (3 - c % 3)) % (width + height)) / (width + height);
                int value = std::clamp(int(ramp * top) + int(random() % 9) - 4, 0, top);
                if (kind.transparency && kind.colourType != kPngPalette && (x + y * width) % 7 == 0)
                    value = key[size_t(c)];
                picture.samples.push_back(value);
            }
        }
    }
    if (kind.transparency && kind.colourType != kPngPalette)
        picture.transparentColour = key;
    if (kind.colourType == kPngPalette) {
        const int entries = std::min(top, 255);
        for (int i = 0; i < entries; ++i)
            picture.palette.push_back(qRgba(i * 53 % 256, 255 - i * 29 % 256, i * 7 % 256,
                                            kind.transparency && i % 2 == 0 ? i * 17 % 256 : 255));
    }
    return picture;
}

QByteArray PageThroughQt(const QByteArray& file, int dither)
{
    QByteArray copy = file;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    Raster raster;
    if (LoadWithQtPlugins(buffer, QByteArrayView(file), raster.Image()) != RasterLoadError::None)
        return {};
    QByteArray page;
    return EncodeLoadedPicture(raster, dither, page).Written() ? page : QByteArray();
}

class PngAgreementTest : public testing::TestWithParam<PngKind> {};

TEST_P(PngAgreementTest, TheDirectPathsPageIsQtsPathsPage)
{
    ConversionFolder folder;
    const QString path = folder.Path(QStringLiteral("picture.png"));
    // Portrait (stretched as it is) and landscape (turned first).
    for (const QSize size : {QSize(83, 131), QSize(157, 59)}) {
        const QByteArray file = WritePngPicture(MakePicture(GetParam(), size.width(), size.height()));
        ASSERT_FALSE(file.isEmpty());
        ASSERT_TRUE(WriteFile(path, file));
        for (const int dither : {0, 1}) {
            SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << " dither " << dither);
            QByteArray direct;
            ASSERT_TRUE(EncodePictureFile(path, dither, direct).Written());
            const QByteArray qt = PageThroughQt(file, dither);
            ASSERT_FALSE(qt.isEmpty());
            EXPECT_TRUE(direct == qt);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, PngAgreementTest, testing::ValuesIn(EveryKind()), KindName);

} // namespace
