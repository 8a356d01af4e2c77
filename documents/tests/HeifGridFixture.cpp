// SPDX-License-Identifier: GPL-3.0-or-later
#include "HeifGridFixture.h"

#include <QtEndian>
#include <optional>
#include <vector>

namespace {

// A box or its payload, as an offset from the start of the file and not from the enclosing box.
struct Span {
    qsizetype at = 0;
    qsizetype size = 0;
};

// Does not check the range: four bytes must be there from at on.
quint32 Read32(const QByteArray& bytes, qsizetype at)
{
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

// The first box of type within [span), its whole extent (header included) in span.
std::optional<Span> FindBox(const QByteArray& bytes, Span span, const char* type, qsizetype skip = 0)
{
    qsizetype at = span.at + skip;
    while (at + 8 <= span.at + span.size) {
        const qsizetype size = Read32(bytes, at);
        // A size below 8 could not even cover the header, and 0 would keep the loop in place
        // forever. Such a box, or one reaching past its parent, ends the search as not found.
        if (size < 8 || at + size > span.at + span.size)
            return std::nullopt;
        if (bytes.mid(at + 4, 4) == type)
            return Span{at, size};
        at += size;
    }
    return std::nullopt;
}

// A plain header is 8 bytes, size and type; a full box has 4 more for version and flags, so its
// caller passes 12.
Span Payload(Span box, qsizetype header = 8)
{
    return {box.at + header, box.size - header};
}

// Fills from the last byte backwards, so the highest byte comes first: Be(2, 4) gives 00 00 00 02.
QByteArray Be(quint64 value, int bytes)
{
    QByteArray out(bytes, '\0');
    for (int i = bytes - 1; i >= 0; --i, value >>= 8)
        out[i] = char(value & 0xFF);
    return out;
}

// The stored size counts the 8 bytes of the header too.
QByteArray Box(const char* type, const QByteArray& payload)
{
    return Be(quint64(payload.size()) + 8, 4) + QByteArray(type, 4) + payload;
}

QByteArray FullBox(const char* type, int version, int flags, const QByteArray& payload)
{
    return Box(type, Be(quint64(version), 1) + Be(quint64(flags), 3) + payload);
}

QByteArray Ispe(QSize size)
{
    return FullBox("ispe", 0, 0, Be(quint64(size.width()), 4) + Be(quint64(size.height()), 4));
}

} // namespace

// Takes the coded picture out of a finished HEIF file and writes a new file around it, in which a
// grid shows that picture in every cell. The grid gives output as its size while its size property
// says claimed, so the two can be made to disagree. The result is empty when tile lacks a needed
// box.
QByteArray HeifGrid(const QByteArray& tile, int rows, int columns, QSize output, QSize claimed)
{
    // What libheif wrote: one coded picture, its decoder configuration and its size.
    const Span file{0, tile.size()};
    const std::optional<Span> meta = FindBox(tile, file, "meta");
    if (!meta)
        return {};
    const Span inMeta = Payload(*meta, 12);
    const std::optional<Span> iprp = FindBox(tile, inMeta, "iprp");
    const std::optional<Span> ipco = iprp ? FindBox(tile, Payload(*iprp), "ipco") : std::nullopt;
    const std::optional<Span> hvcC = ipco ? FindBox(tile, Payload(*ipco), "hvcC") : std::nullopt;
    const std::optional<Span> ispe = ipco ? FindBox(tile, Payload(*ipco), "ispe") : std::nullopt;
    const std::optional<Span> mdat = FindBox(tile, file, "mdat");
    if (!hvcC || !ispe || !mdat)
        return {};
    // Width and height follow the 12 bytes of the full box header.
    const QSize tileSize(int(Read32(tile, ispe->at + 12)), int(Read32(tile, ispe->at + 16)));
    // libheif puts the one picture's data alone in the media data box.
    const QByteArray coded = tile.mid(mdat->at + 8, mdat->size - 8);

    const int tiles = rows * columns;
    // One reference from item 1, the grid, to a tile per cell. All name item 2, so the coded data
    // is stored once.
    QByteArray references = Be(1, 2) + Be(quint64(tiles), 2);
    for (int i = 0; i < tiles; ++i)
        references += Be(2, 2);
    // Rows and columns are stored less one, in a byte each: a 2 x 3 grid is written as 1 and 2.
    const QByteArray description = Be(0, 1) + Be(1, 1) + Be(quint64(rows - 1), 1) +
                                   Be(quint64(columns - 1), 1) + Be(quint64(output.width()), 4) +
                                   Be(quint64(output.height()), 4);
    // codedAt is written in a fixed 4 bytes, so the box has the same size whatever its value.
    const auto makeMeta = [&](quint64 codedAt) {
        const QByteArray items = FullBox("infe", 2, 0, Be(1, 2) + Be(0, 2) + "grid" + QByteArray(1, '\0')) +
                                 FullBox("infe", 2, 1, Be(2, 2) + Be(0, 2) + "hvc1" + QByteArray(1, '\0'));
        // Item 1 is located within idat, item 2 by its offset from the start of the file.
        const QByteArray locations = Be(0x44, 1) + Be(0, 1) + Be(2, 2) + // 4-byte fields, 2 items
                                     Be(1, 2) + Be(1, 2) + Be(0, 2) + Be(1, 2) + Be(0, 4) +
                                     Be(quint64(description.size()), 4) + // in idat
                                     Be(2, 2) + Be(0, 2) + Be(0, 2) + Be(1, 2) + Be(codedAt, 4) +
                                     Be(quint64(coded.size()), 4);
        // Properties are numbered from 1 in ipco's order: decoder configuration, tile size,
        // claimed size. The grid gets 3; the tile gets 1, marked essential by the top bit (0x81),
        // and 2.
        const QByteArray properties =
            Box("ipco", tile.mid(hvcC->at, hvcC->size) + Ispe(tileSize) + Ispe(claimed)) +
            FullBox("ipma", 0, 0,
                    Be(2, 4) + Be(1, 2) + Be(1, 1) + Be(3, 1) + Be(2, 2) + Be(2, 1) + Be(0x81, 1) + Be(2, 1));
        return FullBox("meta", 0, 0,
                       FullBox("hdlr", 0, 0, Be(0, 4) + "pict" + QByteArray(13, '\0')) +
                           FullBox("pitm", 0, 0, Be(1, 2)) + FullBox("iinf", 0, 0, Be(2, 2) + items) +
                           FullBox("iref", 0, 0, Box("dimg", references)) + Box("iprp", properties) +
                           Box("idat", description) + FullBox("iloc", 1, 0, locations));
    };
    const QByteArray ftyp = Box("ftyp", QByteArray("heic") + Be(0, 4) + "mif1heic");
    // The data's offset depends on the size of meta, which holds that offset: a trial build with 0
    // gives the size, and 8 skips the header of mdat.
    const quint64 codedAt = quint64(ftyp.size() + makeMeta(0).size() + 8);
    return ftyp + makeMeta(codedAt) + Box("mdat", coded);
}
