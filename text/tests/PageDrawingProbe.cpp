// SPDX-License-Identifier: GPL-3.0-or-later
// Lays a fixed text out with the default settings and writes every page's pixels to the file
// named by the first argument, so that a test can compare the pages drawn under different
// screens (scale factors, font DPI) started as separate processes.
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "settings/PageSettings.h"
#include "text/TextPaginator.h"

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc < 2)
        return 2;
    QTemporaryDir scratch;
    const QString textPath = scratch.filePath(QStringLiteral("text.txt"));
    QFile text(textPath);
    const QString sample =
        QString::fromUtf8("Inkferry 0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz\n"
                          "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。\n"
                          "\tタブ\t区切り\t,.;:!?()[]{}<>\n");
    if (!text.open(QIODevice::WriteOnly) || text.write(sample.toUtf8()) < 0)
        return 3;
    text.close();

    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly))
        return 4;
    // The default face and size, an odd size in bold, and a Latin face slanted.
    PageSettings defaults = DefaultPageSettings();
    PageSettings bold = defaults;
    bold.Font.lfHeight = 23;
    bold.Font.lfWeight = 700;
    PageSettings latin = defaults;
    SetFaceName(latin.Font, QStringLiteral("DejaVu Sans Mono"));
    latin.Font.lfHeight = 13;
    latin.Font.lfItalic = 1;
    for (const PageSettings& settings : {defaults, bold, latin}) {
        const bool laidOut = PaginateTextFile(textPath, settings, [&](const Raster& page) {
            const QImage& image = page.Image();
            for (int y = 0; y < image.height(); ++y)
                out.write(reinterpret_cast<const char*>(image.constScanLine(y)),
                          image.width() * image.depth() / 8);
            return true;
        });
        if (!laidOut)
            return 5;
    }
    return out.flush() ? 0 : 6;
}
