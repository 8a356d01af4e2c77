// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/HeifDerivedSize.h"

#include <QByteArrayView>
#include <map>

namespace {

// A reader over one box's payload that fails (and stays failed) instead of reading past its end.
class Reader {
public:
    // The reader keeps a view, not a copy, so the bytes must outlive it and every view it hands
    // out.
    explicit Reader(QByteArrayView bytes) : m_bytes(bytes) {}

    bool Ok() const { return m_ok; }
    bool AtEnd() const { return m_at >= m_bytes.size(); }
    qsizetype Left() const { return m_bytes.size() - m_at; }

    // Reads a big-endian number of 0 to 8 bytes: 01 02 gives 258. Zero bytes give 0 without
    // failing, which the optional fields of ReadLocations rely on. A failed read returns 0 and
    // jumps to the end, so callers can read several fields in a row and test Ok once afterwards.
    quint64 Number(int bytes)
    {
        if (bytes < 0 || bytes > 8 || Left() < bytes) {
            m_ok = false;
            m_at = m_bytes.size();
            return 0;
        }
        quint64 value = 0;
        for (int i = 0; i < bytes; ++i)
            value = (value << 8) | quint8(m_bytes[m_at++]);
        return value;
    }
    QByteArrayView Take(qsizetype bytes)
    {
        if (bytes < 0 || Left() < bytes) {
            m_ok = false;
            m_at = m_bytes.size();
            return {};
        }
        const QByteArrayView part = m_bytes.sliced(m_at, bytes);
        m_at += bytes;
        return part;
    }
    QByteArrayView Rest() { return Take(Left()); }

private:
    QByteArrayView m_bytes;
    qsizetype m_at = 0;
    bool m_ok = true;
};

// The type is a copy, but the payload is a view into the bytes given to Boxes and is valid only as
// long as they are.
struct Box {
    QByteArray type;
    QByteArrayView payload;
};

// The boxes one after another in bytes; false when one runs past the end.
bool Boxes(QByteArrayView bytes, std::vector<Box>& boxes)
{
    Reader reader(bytes);
    while (!reader.AtEnd()) {
        // The size counts the header too: a size of 20 leaves 12 bytes of payload. A size of 1
        // means that the real size follows the type in 8 bytes, and 0 that the box runs to the end
        // of the enclosing bytes.
        quint64 size = reader.Number(4);
        QByteArray type = reader.Take(4).toByteArray();
        qsizetype header = 8;
        if (size == 1) {
            size = reader.Number(8);
            header = 16;
        } else if (size == 0) {
            // Eight header bytes are already read here, so they are added back to make this a
            // whole box size like the others.
            size = quint64(reader.Left()) + quint64(header);
        }
        // The test against the header comes first, so that the subtraction after it cannot wrap
        // round to a huge number.
        if (!reader.Ok() || size < quint64(header) || size - quint64(header) > quint64(reader.Left()))
            return false;
        boxes.push_back({std::move(type), reader.Take(qsizetype(size) - header)});
    }
    return reader.Ok();
}

// Gives the first box of that type, or null. The pointer goes into the vector, so the vector must
// not grow or go away while it is used.
const Box* Find(const std::vector<Box>& boxes, const char* type)
{
    for (const Box& box : boxes) {
        if (box.type == type)
            return &box;
    }
    return nullptr;
}

// Where an item's bytes lie: method 0 counts the offsets from the start of the file, method 1 from
// the start of the item data box. ItemBytes refuses an extent of any other method.
struct Location {
    int method = 0;
    std::vector<std::pair<quint64, quint64>> extents; // offset, length
};

// What the Read functions below gather from the meta box, keyed by item id. An item absent from a
// map simply had no such entry, so look it up before relying on it. itemData is a view into the
// file's bytes.
struct Meta {
    quint32 primary = 0;
    std::map<quint32, QByteArray> types;
    std::map<quint32, Location> locations;
    std::map<quint32, std::vector<quint32>> derivedFrom; // dimg references
    std::map<quint32, QSize> sizes;                      // ispe
    QByteArrayView itemData;                             // idat
};

bool ReadItemInfo(QByteArrayView payload, Meta& meta)
{
    Reader reader(payload);
    const int version = int(reader.Number(1));
    reader.Number(3);
    // The entry count is read only to step over it, 2 bytes wide in version 0 and 4 after that:
    // the entries are boxes, and are walked until the payload ends.
    reader.Number(version == 0 ? 2 : 4);
    std::vector<Box> entries;
    if (!reader.Ok() || !Boxes(reader.Rest(), entries))
        return false;
    for (const Box& entry : entries) {
        if (entry.type != "infe")
            continue;
        Reader infe(entry.payload);
        const int infeVersion = int(infe.Number(1));
        infe.Number(3);
        // Entries before version 2 carry no four-character item type. Their items stay out of
        // types, and a primary image among them counts as not derived.
        if (infeVersion < 2)
            continue;
        const auto id = quint32(infe.Number(infeVersion == 2 ? 2 : 4));
        infe.Number(2);
        meta.types[id] = infe.Take(4).toByteArray();
        if (!infe.Ok())
            return false;
    }
    return true;
}

bool ReadLocations(QByteArrayView payload, Meta& meta)
{
    Reader reader(payload);
    const int version = int(reader.Number(1));
    reader.Number(3);
    // Two field widths share this byte, one in each half: 0x48 means offsets of 4 bytes and
    // lengths of 8. A width above 8 makes Number fail, and with it the whole box.
    const int sizes = int(reader.Number(1));
    const int offsetSize = sizes >> 4;
    const int lengthSize = sizes & 15;
    const int more = int(reader.Number(1));
    const int baseSize = more >> 4;
    // Version 0 has no extent index, so its width is forced to 0 and the read in the extent loop
    // then takes nothing.
    const int indexSize = version >= 1 ? (more & 15) : 0;
    const quint64 count = reader.Number(version < 2 ? 2 : 4);
    // Testing Ok in each round ends the loop as soon as the payload runs out, however large a
    // count the file claims.
    for (quint64 i = 0; i < count && reader.Ok(); ++i) {
        const auto id = quint32(reader.Number(version < 2 ? 2 : 4));
        Location location;
        if (version >= 1)
            location.method = int(reader.Number(2) & 15);
        reader.Number(2);
        const quint64 base = reader.Number(baseSize);
        const quint64 extents = reader.Number(2);
        for (quint64 e = 0; e < extents && reader.Ok(); ++e) {
            reader.Number(indexSize);
            const quint64 offset = reader.Number(offsetSize);
            const quint64 length = reader.Number(lengthSize);
            // Extents are kept in file order, since ItemBytes joins them in that order, and with
            // the base already added.
            location.extents.emplace_back(base + offset, length);
        }
        meta.locations[id] = std::move(location);
    }
    return reader.Ok();
}

// Lists, for each derived item, the items it is made from. Several dimg boxes for one item add to
// the same list, in the order they come. Ids are 2 bytes wide in version 0 and 4 otherwise.
bool ReadReferences(QByteArrayView payload, Meta& meta)
{
    Reader reader(payload);
    const int version = int(reader.Number(1));
    reader.Number(3);
    const int idSize = version == 0 ? 2 : 4;
    std::vector<Box> references;
    if (!reader.Ok() || !Boxes(reader.Rest(), references))
        return false;
    for (const Box& reference : references) {
        if (reference.type != "dimg")
            continue;
        Reader ids(reference.payload);
        const auto from = quint32(ids.Number(idSize));
        const quint64 count = ids.Number(2);
        std::vector<quint32>& to = meta.derivedFrom[from];
        for (quint64 i = 0; i < count && ids.Ok(); ++i)
            to.push_back(quint32(ids.Number(idSize)));
        if (!ids.Ok())
            return false;
    }
    return true;
}

// The ipco box holds the properties in a row, and ipma boxes tie items to them by position,
// counted from 1. Both lists are needed to learn which ispe size belongs to which item. Properties
// of other types are passed over.
bool ReadProperties(QByteArrayView payload, Meta& meta)
{
    std::vector<Box> children;
    if (!Boxes(payload, children))
        return false;
    const Box* container = Find(children, "ipco");
    std::vector<Box> properties;
    if (!container || !Boxes(container->payload, properties))
        return false;
    for (const Box& box : children) {
        if (box.type != "ipma")
            continue;
        Reader reader(box.payload);
        const int version = int(reader.Number(1));
        const quint64 flags = reader.Number(3);
        const quint64 entries = reader.Number(4);
        for (quint64 i = 0; i < entries && reader.Ok(); ++i) {
            const auto id = quint32(reader.Number(version < 1 ? 2 : 4));
            const quint64 associations = reader.Number(1);
            for (quint64 a = 0; a < associations && reader.Ok(); ++a) {
                // The top bit is a flag and not part of the index, so it is masked off: 0x83 means
                // property 3, which is properties[2]. Bit 0 of the box's flags selects the 2-byte
                // form.
                const quint64 index = (flags & 1) ? (reader.Number(2) & 0x7FFF) : (reader.Number(1) & 0x7F);
                // Index 0 stands for no property. The index has been read by now, so skipping it
                // leaves the reader at the next association.
                if (index == 0 || index > properties.size() || properties[index - 1].type != "ispe")
                    continue;
                Reader ispe(properties[index - 1].payload);
                ispe.Number(4);
                const quint64 width = ispe.Number(4);
                const quint64 height = ispe.Number(4);
                if (!ispe.Ok())
                    return false;
                // A side too large for an int is held at INT_MAX instead of turning negative, so a
                // later limit check still sees it as huge. When an item has several size boxes,
                // the last one counts.
                meta.sizes[id] =
                    QSize(int(std::min<quint64>(width, INT_MAX)), int(std::min<quint64>(height, INT_MAX)));
            }
        }
        if (!reader.Ok())
            return false;
    }
    return true;
}

// The bytes of item id, from the file or from the item data box.
std::optional<QByteArray> ItemBytes(const QByteArray& file, const Meta& meta, quint32 id)
{
    const auto found = meta.locations.find(id);
    if (found == meta.locations.end())
        return std::nullopt;
    // Any other method gives a null view, which the loop refuses at the first extent. So does
    // method 1 when the file has no item data box.
    const QByteArrayView from = found->second.method == 0   ? QByteArrayView(file)
                                : found->second.method == 1 ? meta.itemData
                                                            : QByteArrayView();
    QByteArray bytes;
    for (const auto& [offset, length] : found->second.extents) {
        // Written as a subtraction so that offset + length cannot overflow: with 100 bytes, offset
        // 90 and length 20, 20 is more than the 10 left and the item is refused.
        if (from.isNull() || offset > quint64(from.size()) || length > quint64(from.size()) - offset)
            return std::nullopt;
        bytes += from.sliced(qsizetype(offset), qsizetype(length)).toByteArray();
        if (bytes.size() > 4096)
            return std::nullopt; // a grid or overlay description is a few bytes
    }
    return bytes;
}

// The output size a grid (ImageGrid) or overlay (ImageOverlay) description gives.
std::optional<QSize> OutputSize(const QByteArray& type, const QByteArray& description)
{
    Reader reader(description);
    reader.Number(1); // version
    // Bit 0 of the flags selects 4-byte sides over 2-byte ones. A grid of 00 00 01 01 0F A0 0B B8
    // has 2-byte sides and gives 4000 x 3000.
    const int fieldSize = (reader.Number(1) & 1) ? 4 : 2;
    if (type == "grid")
        reader.Number(2); // rows and columns, less one
    else
        reader.Number(8); // the canvas colour
    const quint64 width = reader.Number(fieldSize);
    const quint64 height = reader.Number(fieldSize);
    if (!reader.Ok())
        return std::nullopt;
    return QSize(int(std::min<quint64>(width, INT_MAX)), int(std::min<quint64>(height, INT_MAX)));
}

} // namespace

// Works in two stages. The primary item's id and type come first, and a plain photo returns there
// with derived false, without its other boxes being needed. Only for a grid or an overlay are
// locations, references and properties read, and then a missing or broken one gives nullopt.
std::optional<HeifDerivedSizes> ReadHeifDerivedSizes(const QByteArray& file)
{
    std::vector<Box> top;
    if (!Boxes(file, top))
        return std::nullopt;
    const Box* metaBox = Find(top, "meta");
    if (!metaBox || metaBox->payload.size() < 4)
        return std::nullopt;
    std::vector<Box> boxes;
    // The meta box has 4 bytes of version and flags before its child boxes. The size test above
    // makes this slice valid.
    if (!Boxes(metaBox->payload.sliced(4), boxes))
        return std::nullopt;

    Meta meta;
    const Box* primary = Find(boxes, "pitm");
    if (!primary)
        return std::nullopt;
    Reader pitm(primary->payload);
    const int version = int(pitm.Number(1));
    pitm.Number(3);
    meta.primary = quint32(pitm.Number(version == 0 ? 2 : 4));
    if (!pitm.Ok())
        return std::nullopt;
    if (const Box* info = Find(boxes, "iinf"); !info || !ReadItemInfo(info->payload, meta))
        return std::nullopt;

    HeifDerivedSizes sizes;
    // A primary id that iinf does not list gets an empty type, and so is treated as a plain image.
    const QByteArray type = meta.types.count(meta.primary) ? meta.types[meta.primary] : QByteArray();
    if (type != "grid" && type != "iovl")
        return sizes;
    sizes.derived = true;
    const Box* locations = Find(boxes, "iloc");
    const Box* references = Find(boxes, "iref");
    const Box* properties = Find(boxes, "iprp");
    if (!locations || !ReadLocations(locations->payload, meta) || !references ||
        !ReadReferences(references->payload, meta) || !properties ||
        !ReadProperties(properties->payload, meta))
        return std::nullopt;
    // This box is optional. Without it itemData stays null, which matters only to items located by
    // method 1.
    if (const Box* data = Find(boxes, "idat"))
        meta.itemData = data->payload;
    const std::optional<QByteArray> description = ItemBytes(file, meta, meta.primary);
    const std::optional<QSize> output = description ? OutputSize(type, *description) : std::nullopt;
    if (!output)
        return std::nullopt;
    sizes.output = *output;
    // With no references for the primary item this makes an empty list, and inputs stays empty. An
    // input without a size box still takes its place as 0 x 0.
    for (const quint32 input : meta.derivedFrom[meta.primary])
        sizes.inputs.push_back(meta.sizes.count(input) ? meta.sizes[input] : QSize(0, 0));
    return sizes;
}
