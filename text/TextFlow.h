// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TextFlow: a text's lines, and where a new page must begin (a page break in the markup, a
// chapter). What a reader of marked-up text (Aozora Bunko, EPUB) gives the layout.

#include <QStringList>
#include <vector>

struct TextFlow {
    QStringList lines;
    // Indices into lines, ascending, without repeats: a new page begins before each such line.
    // An index equal to lines.size() is a break after the last line (it changes nothing).
    std::vector<qsizetype> pageBreaks;

    // Adds a page break before the next line to be appended.
    void BreakPage()
    {
        if (pageBreaks.empty() || pageBreaks.back() != lines.size())
            pageBreaks.push_back(lines.size());
    }
};
