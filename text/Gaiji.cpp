// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/Gaiji.h"

#include <QRegularExpression>
#include <iconv.h>

namespace {

// iconv_t held for one conversion.
class Converter {
public:
    Converter(const char* to, const char* from) : m_handle(iconv_open(to, from)) {}
    ~Converter()
    {
        if (Valid())
            iconv_close(m_handle);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    // iconv_open reports failure as (iconv_t)-1, so the cast is the API's own sentinel.
    bool Valid() const
    {
        return m_handle != reinterpret_cast<iconv_t>(-1); // NOLINT(performance-no-int-to-ptr)
    }
    iconv_t Handle() const { return m_handle; }

private:
    iconv_t m_handle;
};

bool InRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

} // namespace

QString JisX0213Character(int plane, int row, int cell)
{
    if (!InRange(plane, 1, 2) || !InRange(row, 1, 94) || !InRange(cell, 1, 94))
        return {};
    // EUC-JIS-2004 spells plane 1 as two bytes from 0xA1, plane 2 the same after 0x8F.
    char euc[3];
    std::size_t eucLength = 0;
    if (plane == 2)
        euc[eucLength++] = char(0x8F);
    euc[eucLength++] = char(0xA0 + row);
    euc[eucLength++] = char(0xA0 + cell);
    const Converter converter("UTF-8", "EUC-JISX0213");
    if (!converter.Valid())
        return {};
    char utf8[16];
    char* in = euc;
    char* out = utf8;
    std::size_t inLeft = eucLength;
    std::size_t outLeft = sizeof utf8;
    if (iconv(converter.Handle(), &in, &inLeft, &out, &outLeft) == std::size_t(-1) || inLeft != 0)
        return {};
    // A character held back for a combining sequence comes out at the end.
    iconv(converter.Handle(), nullptr, nullptr, &out, &outLeft);
    return QString::fromUtf8(utf8, out - utf8);
}

QString GaijiCharacter(QStringView noteBody)
{
    // Full-width digits and letters as ASCII, so one pattern reads both.
    const QString body = noteBody.toString().normalized(QString::NormalizationForm_KC);
    static const QRegularExpression codePoint(
        QStringLiteral("(?:U\\+|UCS-)([0-9A-Fa-f]{4,6})(?![0-9A-Fa-f])"));
    const QRegularExpressionMatch unicode = codePoint.match(body);
    if (unicode.hasMatch()) {
        bool ok = false;
        const uint value = unicode.captured(1).toUInt(&ok, 16);
        const bool scalar = ok && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF) && value >= 0x20;
        if (scalar) {
            const char32_t character = value;
            return QString::fromUcs4(&character, 1);
        }
    }
    // Plane-row-cell, not part of a longer run of numbers (a page-line reference is two numbers).
    static const QRegularExpression position(
        QStringLiteral("(?<![0-9-])([12])-([0-9]{1,2})-([0-9]{1,2})(?![0-9-])"));
    const QRegularExpressionMatch jis = position.match(body);
    if (jis.hasMatch())
        return JisX0213Character(jis.captured(1).toInt(), jis.captured(2).toInt(), jis.captured(3).toInt());
    return {};
}
