// SPDX-License-Identifier: GPL-3.0-or-later
// make_text_pdf OUT [PAGES]: writes the benchmarks' text PDF (100 pages unless told), for
// bench/compare.sh and bench/pages-identical.sh, which have no other way to make a text PDF.

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

#include "bench/documents/TextPdf.h"

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: make_text_pdf OUT [PAGES]\n");
        return 2;
    }
    // The font needs a platform, never a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const int pages = argc == 3 ? std::atoi(argv[2]) : 100;
    if (pages < 1 || !WriteTextPdf(QString::fromLocal8Bit(argv[1]), pages)) {
        std::fprintf(stderr, "make_text_pdf: could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
