// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/SeedCorpus.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QStringEncoder>
#include <cstring>
#include <zlib.h>

#include "settings/PageSettings.h"

namespace {

// Small, asymmetric, with a corner of another colour, so a decoder has something to get wrong.
QImage Picture(QImage::Format format)
{
    // Each format is converted from the same ARGB32 pixels, so the seeds differ in encoding and
    // not in subject.
    QImage picture(7, 5, QImage::Format_ARGB32);
    // All channels stay within a byte: the far corner, x = 6 and y = 4, gets red 216, green 240,
    // blue 200 and alpha 75.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            picture.setPixel(x, y, qRgba(x * 36, y * 60, (x + y) * 20, 255 - x * 30));
    picture.setPixel(0, 0, qRgba(0, 255, 0, 255));
    return picture.convertToFormat(format);
}

// Encodes in memory. A format this Qt cannot write gives an empty array, which PictureSeeds later
// removes; quality -1 leaves the choice to the writer.
QByteArray Encoded(const QImage& picture, const char* format, int quality = -1, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    return writer.write(picture) ? bytes : QByteArray();
}

// Appends the low byte first, as GIF wants: 7 becomes 07 00. The value must lie between 0 and
// 65535.
void Little16(QByteArray& out, int value)
{
    out.append(char(value & 0xFF));
    out.append(char(value >> 8));
}

// Qt writes no GIF: 7 x 5 with a 4-colour table; 8-bit codes (a clear code before every 100).
QByteArray Gif()
{
    QByteArray gif("GIF89a");
    Little16(gif, 7);
    Little16(gif, 5);
    // The low three bits, 6, announce 2^(6+1) = 128 colours, so the loop below must write exactly
    // 128 entries of three bytes.
    gif.append(char(0xF6));
    gif.append(2, '\0');
    for (int i = 0; i < 128; ++i)
        gif.append(QByteArray(3, char(i * 2)));
    gif.append(QByteArray::fromHex("21f904010000000000")); // a graphic control block
    gif.append(char(0x2C));
    Little16(gif, 0);
    Little16(gif, 0);
    Little16(gif, 7);
    Little16(gif, 5);
    gif.append('\0');
    // A minimum code size of 7 makes 128 the clear code and 129 the end code, and codes start 8
    // bits wide.
    gif.append(char(7));
    QByteArray codes(1, char(128));
    // One code for each of the 7 x 5 pixels. The decoder's table starts filling at 130 and these
    // codes add 34 entries at most, far from the 256 where codes would widen to 9 bits. That is
    // why each code can be appended as a plain byte.
    for (int i = 0; i < 35; ++i)
        codes.append(char(i % 128));
    codes.append(char(129));
    // The block's length must fit one byte: 1 + 35 + 1 = 37 here. More than 255 codes would need
    // several blocks.
    gif.append(char(codes.size()));
    gif.append(codes);
    // An empty block ends the picture data; the byte after it ends the file.
    gif.append('\0');
    gif.append(char(0x3B));
    return gif;
}

QByteArray Gzip(const QByteArray& raw)
{
    z_stream stream{};
    // Adding 16 to the window bits asks zlib for a gzip header and trailer instead of its own.
    deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    // The bound is taken after deflateInit2 because it depends on the stream's settings. It is
    // large enough for the single Z_FINISH call below to finish.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(raw.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.constData()));
    stream.avail_in = uInt(raw.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    // Cuts the buffer from the bound down to the bytes really produced.
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

const char kDrawing[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"12\">"
                        "<rect x=\"1\" y=\"1\" width=\"9\" height=\"5\" fill=\"#c33\"/>"
                        "<text x=\"2\" y=\"10\" font-size=\"6\">Ab</text></svg>";

// Copies the structure as it lies in memory, so the seeds follow this build's byte order and
// padding.
QByteArray Record(const PageSettings& settings)
{
    return QByteArray(reinterpret_cast<const char*>(&settings), qsizetype(sizeof settings));
}

} // namespace

QList<Seed> PictureSeeds()
{
    QList<Seed> seeds{
        {"rgb.png", Encoded(Picture(QImage::Format_RGB32), "png")},
        {"alpha.png", Encoded(Picture(QImage::Format_ARGB32), "png")},
        {"grey.png", Encoded(Picture(QImage::Format_Grayscale8), "png")},
        {"grey16.png", Encoded(Picture(QImage::Format_Grayscale16), "png")},
        {"deep.png", Encoded(Picture(QImage::Format_RGBA64), "png")},
        {"palette.png", Encoded(Picture(QImage::Format_Indexed8), "png")},
        {"photo.jpg", Encoded(Picture(QImage::Format_RGB32), "jpeg", 90)},
        {"progressive.jpg", Encoded(Picture(QImage::Format_RGB32), "jpeg", 75, true)},
        {"grey.jpg", Encoded(Picture(QImage::Format_Grayscale8), "jpeg", 80)},
        {"true.bmp", Encoded(Picture(QImage::Format_RGB32), "bmp")},
        {"indexed.bmp", Encoded(Picture(QImage::Format_Indexed8), "bmp")},
        {"mono.bmp", Encoded(Picture(QImage::Format_Mono), "bmp")},
        {"dot.gif", Gif()},
        {"page.tiff", Encoded(Picture(QImage::Format_RGB32), "tiff")},
        {"alpha.tiff", Encoded(Picture(QImage::Format_ARGB32), "tiff")},
        {"lossy.webp", Encoded(Picture(QImage::Format_RGB32), "webp", 70)},
        {"lossless.webp", Encoded(Picture(QImage::Format_ARGB32), "webp", 100)},
        {"picture.ppm", Encoded(Picture(QImage::Format_RGB32), "ppm")},
        {"picture.pgm", Encoded(Picture(QImage::Format_Grayscale8), "pgm")},
        {"picture.pbm", Encoded(Picture(QImage::Format_Mono), "pbm")},
        {"picture.xbm", Encoded(Picture(QImage::Format_Mono), "xbm")},
        {"picture.xpm", Encoded(Picture(QImage::Format_Indexed8), "xpm")},
        {"icon.ico", Encoded(Picture(QImage::Format_ARGB32), "ico")},
        {"picture.wbmp", Encoded(Picture(QImage::Format_Mono), "wbmp")},
        {"label.svg", QByteArray(kDrawing)},
        {"label.svgz", Gzip(QByteArray(kDrawing))},
    };
    // Qt builds without some writers leave empty seeds; they would only repeat the empty input.
    seeds.removeIf([](const Seed& seed) { return seed.bytes.isEmpty(); });
    return seeds;
}

QList<Seed> TextSeeds()
{
    // Mixes a tab, both CRLF and LF endings, an empty line, multi-byte characters and a last line
    // with no ending.
    const QString sample =
        QString::fromUtf8("Line one\tand a tab\r\n日本語のテキスト\n\nlast line without end");
    QStringEncoder shiftJis("Shift_JIS");
    QList<Seed> seeds{
        {"utf8.txt", sample.toUtf8()},
        {"utf8-mark.txt", QByteArray("\xEF\xBB\xBF") + sample.toUtf8()},
        {"cut-sequence.txt", sample.toUtf8().left(sample.toUtf8().size() - 26)},
        {"lone-cr.txt", QByteArray("a\rb\r\rc\n\r\n")},
        {"tabs.txt", QByteArray("\t\t\tx\t\n").repeated(4)},
        {"invalid.txt", QByteArray("\xff\xfe\x80\x81\xc0\xaf text")},
        {"long-line.txt", QByteArray(3000, 'W')},
        {"empty.txt", QByteArray()},
    };
    // The encoder may be absent from a Qt build; the seed is then left out.
    if (shiftJis.isValid())
        seeds.append({"shift-jis.txt", QByteArray(shiftJis.encode(sample))});
    QByteArray utf16le("\xFF\xFE");
    QByteArray utf16be("\xFE\xFF");
    // Splits each unit by shifts, so the result does not depend on the host's byte order: L,
    // U+004C, becomes 4C 00 in one and 00 4C in the other.
    for (const QChar unit : sample) {
        utf16le.append(char(unit.unicode() & 0xFF)).append(char(unit.unicode() >> 8));
        utf16be.append(char(unit.unicode() >> 8)).append(char(unit.unicode() & 0xFF));
    }
    seeds.append({"utf16le.txt", utf16le});
    seeds.append({"utf16be.txt", utf16be});
    // Without the mark, told by the zero bytes; and encodings no rule fits, for the detector.
    seeds.append({"utf16le-no-mark.txt", utf16le.mid(2)});
    seeds.append({"utf16be-no-mark.txt", utf16be.mid(2)});
    const QString latin = QString::fromUtf8("Le café était très bon, crème brûlée.\n");
    seeds.append({"latin1.txt", latin.toLatin1()});
    const std::pair<const char*, const char*> others[] = {{"windows-1251", "Привет, как дела?\n"},
                                                          {"EUC-JP", "日本語のテキスト\n"}};
    // Each name serves twice, to find the encoder and, in lower case, as the file name: EUC-JP
    // gives euc-jp.txt.
    for (const auto& [name, text] : others) {
        QStringEncoder encoder(name);
        if (encoder.isValid())
            seeds.append({QString::fromLatin1(name).toLower() + QStringLiteral(".txt"),
                          QByteArray(encoder.encode(QString::fromUtf8(text)))});
    }
    return seeds;
}

QList<Seed> SettingsSeeds()
{
    const PageSettings defaults = DefaultPageSettings();
    PageSettings damaged = defaults;
    // Written as a subtraction because 2147483648 does not fit an int. With the right margin at
    // the other extreme, the difference of the two overflows.
    damaged.LeftMargin = -2147483647 - 1;
    damaged.RightMargin = 2147483647;
    damaged.LineSpacing = -40;
    damaged.TabCount = 0;
    damaged.Font.lfHeight = -1;
    damaged.Font.lfWeight = 100000;
    // Fills the whole field, leaving no terminating zero in the face name.
    std::memset(damaged.Font.lfFaceName, 0xFF, sizeof damaged.Font.lfFaceName);
    PageSettings large = defaults;
    // If this record loads, FuzzSettingsLoader halves 700 to 350 and clamps it to a character
    // width of 64.
    large.Font.lfHeight = 700;
    large.TopMargin = 690;
    large.TabCount = 1000000;
    return {
        {"defaults.data", Record(defaults)},
        {"short.data", Record(defaults).left(60)},
        {"long.data", Record(defaults) + QByteArray(72, '\x7f')},
        {"damaged.data", Record(damaged)},
        {"large.data", Record(large)},
    };
}
