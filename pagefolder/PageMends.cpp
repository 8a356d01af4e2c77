// SPDX-License-Identifier: GPL-3.0-or-later
#include "pagefolder/PageMends.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>

#include "fileio/ErrorText.h"
#include "fileio/WholeFileReplacement.h"

namespace {

// The device page's pixels: 700 rows of 300 bytes, two pixels a byte, no padding.
constexpr qsizetype kPixelBytes = qsizetype{300} * 700;
// A page file is a few hundred bytes more than its pixels; anything far larger is no page.
constexpr qint64 kLargestPage = kPixelBytes + 4096;

quint32 Little32(const QByteArray& bytes, qsizetype at)
{
    const auto* b = reinterpret_cast<const uchar*>(bytes.constData()) + at;
    return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
}

bool ReadPage(const QString& path, QByteArray& bytes, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestPage) {
        SetError(error, QCoreApplication::translate("PageMends", "%1 cannot be read as a page.").arg(path));
        return false;
    }
    bytes = file.readAll();
    return true;
}

// Where the pixels of a 600 x 700, 4-bit, bottom-up device page begin; -1 for anything else.
qsizetype PixelOffset(const QByteArray& bytes)
{
    if (bytes.size() < 54 || !bytes.startsWith("BM"))
        return -1;
    const auto bits = uchar(bytes[28]) | uchar(bytes[29]) << 8;
    if (Little32(bytes, 18) != 600 || Little32(bytes, 22) != 700 || bits != 4 || Little32(bytes, 30) != 0)
        return -1;
    const qsizetype offset = qsizetype(Little32(bytes, 10));
    return offset >= 54 && offset <= bytes.size() - kPixelBytes ? offset : -1;
}

} // namespace

bool TurnPageHalf(const QString& pagePath, QString* error)
{
    QByteArray bytes;
    if (!ReadPage(pagePath, bytes, error))
        return false;
    const qsizetype offset = PixelOffset(bytes);
    if (offset < 0) {
        SetError(error, QCoreApplication::translate("PageMends", "%1 is not a device page.").arg(pagePath));
        return false;
    }
    // Reversed byte for byte, the rows come in the other order and each row from its end; each
    // byte's two pixels then change places.
    uchar* pixels = reinterpret_cast<uchar*>(bytes.data()) + offset;
    std::reverse(pixels, pixels + kPixelBytes);
    for (qsizetype i = 0; i < kPixelBytes; ++i)
        pixels[i] = uchar((pixels[i] >> 4) | (pixels[i] << 4));
    QString reason;
    if (!ReplaceFileWhole(pagePath, bytes, &reason)) {
        SetError(error, CannotWriteMessage(pagePath, reason));
        return false;
    }
    return true;
}

bool SwapPages(const QString& firstPath, const QString& secondPath, QString* error)
{
    QByteArray first;
    QByteArray second;
    if (!ReadPage(firstPath, first, error) || !ReadPage(secondPath, second, error))
        return false;
    QString reason;
    if (!ReplaceFileWhole(firstPath, second, &reason)) {
        SetError(error, CannotWriteMessage(firstPath, reason));
        return false;
    }
    if (!ReplaceFileWhole(secondPath, first, &reason)) {
        // The first page takes its own picture back, so that neither page is lost.
        ReplaceFileWhole(firstPath, first);
        SetError(error, CannotWriteMessage(secondPath, reason));
        return false;
    }
    return true;
}
