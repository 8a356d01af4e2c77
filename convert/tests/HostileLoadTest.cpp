// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures that are cut short, lie about their size, are no files at all, or need what a
// command line program does not have: each is refused with a reason, at once, and never makes a
// page that is mostly grey.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QSemaphore>
#include <QThreadPool>
#include <chrono>
#include <future>
#include <sys/stat.h>
#include <zlib.h>

#include "convert/PageConverter.h"
#include "imaging/Raster.h"
#include "testsupport/TestPictures.h"
#include "testsupport/TestVolume.h"

namespace {

QImage Pattern(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb((x * 9) % 256, (y * 5) % 256, ((x + 1) * (y + 3)) % 256));
    return picture;
}

QByteArray Encoded(const QImage& picture, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(picture)) << format;
    return bytes;
}

void Little16(QByteArray& out, int value)
{
    out.append(char(value & 0xFF));
    out.append(char(value >> 8));
}

// Qt reads GIF but does not write it. Codes stay 8 bits wide when a clear code comes before every
// 100 pixels, so each byte of the code stream is one pixel's palette index.
QByteArray Gif(int width, int height)
{
    QByteArray gif("GIF89a");
    Little16(gif, width);
    Little16(gif, height);
    gif.append(char(0xF6)); // a global table of 128 colours
    gif.append(2, '\0');
    for (int i = 0; i < 128; ++i) {
        gif.append(char(i * 2));
        gif.append(char(255 - i * 2));
        gif.append(char((i * 37) % 256));
    }
    gif.append(char(0x2C));
    Little16(gif, 0);
    Little16(gif, 0);
    Little16(gif, width);
    Little16(gif, height);
    gif.append('\0');
    gif.append(char(7)); // minimum code size: clear 128, end 129
    QByteArray codes;
    for (int i = 0; i < width * height; ++i) {
        if (i % 100 == 0)
            codes.append(char(128));
        codes.append(char((i % width + i / width) % 128));
    }
    codes.append(char(129));
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        gif.append(char(block.size()));
        gif.append(block);
    }
    gif.append('\0');
    gif.append(char(0x3B));
    return gif;
}

struct CutCase {
    const char* label;
    const char* format; // written by Qt, or "gif" by hand
    int eighths;        // how much of the file is left; 8 = all of it
};

void PrintTo(const CutCase& c, std::ostream* out)
{
    *out << c.label;
}

class CutPictureTest : public ::testing::TestWithParam<CutCase> {};

// Before, a cut BMP, JPEG, GIF or XBM gave a page that was mostly grey or black.
TEST_P(CutPictureTest, IsRefusedAndAWholeOneLoads)
{
    const CutCase& c = GetParam();
    const QImage picture = Pattern(157, 93);
    const QByteArray whole = QByteArray(c.format) == "gif" ? Gif(157, 93) : Encoded(picture, c.format);
    ASSERT_FALSE(whole.isEmpty());
    ConversionFolder folder;
    const QString path = folder.Path(QStringLiteral("picture.%1").arg(QString::fromLatin1(c.format)));
    ASSERT_TRUE(WriteFile(path, whole.left(whole.size() * c.eighths / 8)));

    Raster raster;
    const RasterLoadError loaded = raster.Load(path);
    const QString page = folder.Path(QStringLiteral("00001.bmp"));
    const ConvertOutcome outcome = ConvertPicture(path, page, 0);
    if (c.eighths == 8) {
        EXPECT_EQ(loaded, RasterLoadError::None);
        EXPECT_TRUE(outcome.Written()) << outcome.message.toStdString();
        return;
    }
    EXPECT_NE(loaded, RasterLoadError::None);
    EXPECT_TRUE(raster.IsNull());
    EXPECT_FALSE(outcome.Written());
    EXPECT_FALSE(QFileInfo::exists(page));
    EXPECT_TRUE(outcome.message.contains(path)) << outcome.message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Formats, CutPictureTest,
                         ::testing::Values(CutCase{"BmpWhole", "bmp", 8}, CutCase{"BmpQuarter", "bmp", 2},
                                           CutCase{"BmpHalf", "bmp", 4}, CutCase{"BmpMost", "bmp", 7},
                                           CutCase{"JpegWhole", "jpeg", 8}, CutCase{"JpegQuarter", "jpeg", 2},
                                           CutCase{"JpegHalf", "jpeg", 4}, CutCase{"JpegMost", "jpeg", 7},
                                           CutCase{"GifWhole", "gif", 8}, CutCase{"GifQuarter", "gif", 2},
                                           CutCase{"GifHalf", "gif", 4}, CutCase{"GifMost", "gif", 7},
                                           CutCase{"PngWhole", "png", 8}, CutCase{"PngHalf", "png", 4},
                                           CutCase{"PngMost", "png", 7}, CutCase{"XbmWhole", "xbm", 8},
                                           CutCase{"XbmHalf", "xbm", 4}, CutCase{"TiffHalf", "tiff", 4},
                                           CutCase{"WebpHalf", "webp", 4}, CutCase{"PpmHalf", "ppm", 4}),
                         [](const ::testing::TestParamInfo<CutCase>& info) {
                             return std::string(info.param.label);
                         });

TEST(CutPictureTest, ABmpHeaderWithoutItsPixelsIsDamaged)
{
    // 55 bytes: a 600 x 700, 24-bit header and one byte of the 1,260,000 it promises.
    QByteArray bmp = Encoded(Pattern(600, 700), "bmp").left(55);
    ConversionFolder folder;
    const QString path = folder.Path(QStringLiteral("short.bmp"));
    ASSERT_TRUE(WriteFile(path, bmp));
    Raster raster;
    EXPECT_EQ(raster.Load(path), RasterLoadError::Damaged);
    const ConvertOutcome outcome = ConvertPicture(path, folder.Path(QStringLiteral("p.bmp")), 0);
    EXPECT_EQ(outcome.picture, RasterLoadError::Damaged);
    EXPECT_TRUE(outcome.message.contains("damaged")) << outcome.message.toStdString();
}

TEST(CutPictureTest, ABmpWithoutTheLastRowsPaddingIsWhole)
{
    // 157 pixels of 24 bits are 471 bytes, padded to 472: the last row's pad byte left out.
    const QByteArray bmp = Encoded(Pattern(157, 93), "bmp");
    ConversionFolder folder;
    const QString path = folder.Path(QStringLiteral("unpadded.bmp"));
    ASSERT_TRUE(WriteFile(path, bmp.left(bmp.size() - 1)));
    Raster raster;
    EXPECT_EQ(raster.Load(path), RasterLoadError::None);
}

TEST(ClaimTest, APngChunkClaimingGigabytesIsRefusedBeforeDecoding)
{
    // A small picture whose text chunk says it is 0x7FFFFFF0 bytes long.
    const QByteArray png = Encoded(Pattern(20, 10), "png");
    const qsizetype iend = png.indexOf("IEND") - 4;
    QByteArray forged = png.left(iend) + BigEndian32(0x7FFFFFF0) + "tEXt" + QByteArray(18000, 'a');
    ConversionFolder folder;
    const QString path = folder.Path(QStringLiteral("claims.png"));
    ASSERT_TRUE(WriteFile(path, forged));
    Raster raster;
    EXPECT_EQ(raster.Load(path), RasterLoadError::Damaged);
}

QByteArray Gzip(const QByteArray& raw)
{
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY), Z_OK);
    QByteArray out(qsizetype(deflateBound(&stream, uLong(raw.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.constData()));
    stream.avail_in = uInt(raw.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

TEST(ClaimTest, AnSvgzThatUnpacksPastTheLimitIsRefused)
{
    // About 100 KB that unpack to 80 MB: a drawing with a long comment.
    const QByteArray svg =
        QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><!--") +
        QByteArray(qsizetype(80) * 1024 * 1024, ' ') + "--></svg>";
    ConversionFolder folder;
    const QString path = folder.Path(QStringLiteral("bomb.svgz"));
    ASSERT_TRUE(WriteFile(path, Gzip(svg)));
    Raster raster;
    const RasterLoadError loaded = raster.Load(path);
    // Without a GUI application no drawing loads at all; with one it is the limit that refuses.
    EXPECT_TRUE(loaded == RasterLoadError::TooMuchData || loaded == RasterLoadError::NeedsFonts);
    EXPECT_TRUE(raster.IsNull());
}

enum class Kind { Fifo, LinkToZero };

struct KindCase {
    const char* label;
    Kind kind;
};

void PrintTo(const KindCase& c, std::ostream* out)
{
    *out << c.label;
}

class NotAFileTest : public ::testing::TestWithParam<KindCase> {};

// Before, opening a pipe waited for a writer forever.
TEST_P(NotAFileTest, IsRefusedWithoutWaiting)
{
    ConversionFolder folder;
    const QString path = folder.Path(QStringLiteral("source.png"));
    if (GetParam().kind == Kind::Fifo)
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
    Raster raster;
    EXPECT_EQ(raster.Load(path), RasterLoadError::NotAFile);
    const ConvertOutcome outcome = ConvertPicture(path, folder.Path(QStringLiteral("p.bmp")), 0);
    EXPECT_EQ(outcome.picture, RasterLoadError::NotAFile);
    EXPECT_TRUE(outcome.message.contains("not a regular file")) << outcome.message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotAFileTest,
                         ::testing::Values(KindCase{"Fifo", Kind::Fifo},
                                           KindCase{"LinkToZero", Kind::LinkToZero}),
                         [](const ::testing::TestParamInfo<KindCase>& info) {
                             return std::string(info.param.label);
                         });

TEST(DrawingTest, WithoutAGuiApplicationADrawingIsRefusedNotAborted)
{
    // these tests run under a core application object
    ASSERT_EQ(qobject_cast<QGuiApplication*>(QCoreApplication::instance()), nullptr);
    ConversionFolder folder;
    const QString path = folder.Path(QStringLiteral("label.png")); // whatever its extension
    ASSERT_TRUE(WriteFile(path, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\">"
                                "<text x=\"2\" y=\"15\">Hi</text></svg>"));
    Raster raster;
    EXPECT_EQ(raster.Load(path), RasterLoadError::NeedsFonts);
    EXPECT_FALSE(ConvertPicture(path, folder.Path(QStringLiteral("p.bmp")), 0).message.isEmpty());
}

// A name that was not UTF-8 arrives with U+FFFD in it (a drop, the window's command line): the
// refusal says why rather than only that the file cannot be opened.
TEST(NameTest, AMangledNameSaysWhyItCannotBeOpened)
{
    ConversionFolder folder;
    const QString path = folder.Path(QStringLiteral("\uFFFDe\uFFFDX\uFFFDg.png"));
    const ConvertOutcome outcome = ConvertPicture(path, folder.Path(QStringLiteral("p.bmp")), 0);
    EXPECT_EQ(outcome.picture, RasterLoadError::CannotOpen);
    EXPECT_TRUE(outcome.message.contains("not UTF-8")) << outcome.message.toStdString();
}

struct LayoutCase {
    const char* label;
    const char* format; // written by Qt
    QImage::Format decoded;
};

void PrintTo(const LayoutCase& c, std::ostream* out)
{
    *out << c.label;
}

class LayoutConversionTest : public ::testing::TestWithParam<LayoutCase> {};

// The conversion to the raster layout gives Qt's own pixels, also when it goes in strips, and
// it never waits for Qt's thread pool (which, when no thread can start, never answers).
TEST_P(LayoutConversionTest, SamePixelsWithTheThreadPoolBusy)
{
    const LayoutCase& c = GetParam();
    QImage picture = Pattern(1009, 603).convertToFormat(c.decoded);
    if (picture.hasAlphaChannel())
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, x % picture.height(), qRgba(200, 100, 50, 128));
    ConversionFolder folder;
    const QString path = folder.Path(QStringLiteral("big.%1").arg(QString::fromLatin1(c.format)));
    ASSERT_TRUE(WriteFile(path, Encoded(picture, c.format)));
    QImage expected(path);
    ASSERT_EQ(expected.format(), c.decoded);
    if (c.decoded == QImage::Format_ARGB32_Premultiplied)
        expected.reinterpretAsFormat(QImage::Format_ARGB32); // the stored bytes, as the raster keeps them
    else
        expected = expected.convertToFormat(expected.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                       : QImage::Format_RGB32);

    QThreadPool* pool = QThreadPool::globalInstance();
    QSemaphore hold;
    const int workers = pool->maxThreadCount();
    for (int i = 0; i < workers; ++i)
        pool->start([&hold] { hold.acquire(); });
    Raster raster;
    auto loading = std::async(std::launch::async, [&] { return raster.Load(path); });
    const bool finished = loading.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    hold.release(workers);
    pool->waitForDone();
    ASSERT_TRUE(finished) << "the load waited for the busy thread pool";
    ASSERT_EQ(loading.get(), RasterLoadError::None);
    EXPECT_TRUE(raster.Image() == expected);
}

INSTANTIATE_TEST_SUITE_P(
    Decoded, LayoutConversionTest,
    ::testing::Values(LayoutCase{"Grey8Pgm", "pgm", QImage::Format_Grayscale8},
                      LayoutCase{"Grey8Tiff", "tiff", QImage::Format_Grayscale8},
                      LayoutCase{"Grey16Tiff", "tiff", QImage::Format_Grayscale16},
                      LayoutCase{"IndexedBmp", "bmp", QImage::Format_Indexed8},
                      LayoutCase{"MonoPbm", "pbm", QImage::Format_Mono},
                      LayoutCase{"PremultipliedTiff", "tiff", QImage::Format_ARGB32_Premultiplied}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.label); });

} // namespace
