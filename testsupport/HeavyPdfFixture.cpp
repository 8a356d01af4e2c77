// SPDX-License-Identifier: GPL-3.0-or-later
#include "testsupport/HeavyPdfFixture.h"

#include <QList>

namespace {

// Builds small PDFs as text. Each builder lists the bodies of its objects, with page content,
// forms and pictures wrapped by Stream, and hands them to Pdf, which numbers them by position from
// 1 and adds the header, the cross-reference table and the trailer. References such as 4 0 R are
// written into the bodies by hand, so moving an object within a list means changing what refers to
// it. The catalog must come first, because the trailer names object 1 as the root.
QByteArray Pdf(const QList<QByteArray>& objects)
{
    QByteArray out = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets.append(out.size());
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    // A table entry takes exactly 20 bytes, hence the offsets padded to ten digits and the space
    // before each newline. Object 0, the head of the free list, is the extra one in size() + 1.
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

QByteArray Stream(const QByteArray& data, const QByteArray& entries = {})
{
    return "<< /Length " + QByteArray::number(data.size()) + " " + entries + " >>\nstream\n" + data +
           "\nendstream";
}

const QByteArray kA4Box = "/MediaBox [0 0 595 842]";

} // namespace

QByteArray NestedFormsPdf(int depth, int breadth)
{
    // 1 catalog, 2 pages, 3 and 4 the first page and its content, 5 and 6 the second, 7... forms.
    QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R " + kA4Box +
            " /Contents 4 0 R /Resources << /XObject << /F 7 0 R >> >> >>",
        Stream("q 1 0 0 1 100 100 cm /F Do Q"),
        "<< /Type /Page /Parent 2 0 R " + kA4Box + " /Contents 6 0 R >>",
        Stream("0 0 0 rg 200 300 100 100 re f"),
    };
    // Level 0 becomes object 7, which the first page draws, so depth must be at least 1. With
    // depth 3 and breadth 2, form 7 draws 8 twice and 8 draws 9 twice: the square in 9 is filled
    // four times.
    for (int level = 0; level < depth; ++level) {
        const bool last = level == depth - 1;
        QByteArray body = "0 0 0 rg 0 0 400 400 re f";
        if (!last) {
            body = "/F Do";
            for (int i = 1; i < breadth; ++i)
                body += " /F Do";
        }
        const QByteArray resources =
            last ? QByteArray()
                 : "/Resources << /XObject << /F " + QByteArray::number(8 + level) + " 0 R >> >>";
        objects.append(Stream(body, "/Type /XObject /Subtype /Form /BBox [0 0 400 400] " + resources));
    }
    return Pdf(objects);
}

QByteArray SpeckPdf(double side, int count)
{
    // The page centre is (297.5, 421), half of 595 x 842; side 5 gives "295 418.5 5 5 re f".
    const QByteArray square = QByteArray::number(297.5 - side / 2) + " " +
                              QByteArray::number(421 - side / 2) + " " + QByteArray::number(side) + " " +
                              QByteArray::number(side) + " re f\n";
    return Pdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                "<< /Type /Page /Parent 2 0 R " + kA4Box + " /Contents 4 0 R >>",
                Stream("0 0 0 rg\n" + square.repeated(count))});
}

QByteArray ImagePdf(const QByteArray& imageEntries, const QByteArray& data)
{
    return Pdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                "<< /Type /Page /Parent 2 0 R " + kA4Box +
                    " /Contents 4 0 R /Resources << /XObject << /I 5 0 R >> >> >>",
                Stream("q 400 0 0 400 100 200 cm /I Do Q"),
                Stream(data, "/Type /XObject /Subtype /Image " + imageEntries)});
}
