// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/documents/TextPdf.h"

#include <QFont>
#include <QPainter>

#include "testsupport/DocumentFixtures.h"

bool WriteTextPdf(const QString& path, int pages)
{
    QList<PdfPage> list;
    for (int page = 1; page <= pages; ++page) {
        // The page number is captured by value because the callback is stored in the list and runs
        // after this loop has moved on. The size is A4 in points.
        list.append({QSizeF(595.276, 841.89), [page](QPainter& painter) {
                         QFont font(QStringLiteral("DejaVu Serif"));
                         font.setPointSizeF(10);
                         painter.setFont(font);
                         // Baselines run from 80 in steps of 12, so the last is at 80 + 59 * 12 =
                         // 788, still within the page height of 841.89.
                         for (int line = 0; line < 60; ++line)
                             painter.drawText(
                                 QPointF(72, 80 + line * 12),
                                 QStringLiteral("Page %1, line %2: the quick brown fox jumps over "
                                                "the lazy dog, again and again.")
                                     .arg(page)
                                     .arg(line + 1));
                     }});
    }
    return WritePdf(path, list);
}
