// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PageRanges: which pages of a document to take, as written on a command line ("3-10,12").
//
// A list of items separated by ",": a page number N, or a range N-M with N <= M; numbers count
// from 1. The pages are taken in the document's order, each once, whatever order the items name
// them in. The empty selection takes every page.

#include <QList>
#include <QString>
#include <optional>

class PageRanges {
public:
    PageRanges() = default; // every page

    // Reads text such as "3-10,12"; nullopt with *error set when it is not such a list.
    static std::optional<PageRanges> Parse(const QString& text, QString* error = nullptr);

    bool IsAll() const { return m_ranges.isEmpty(); }
    // The highest page named (0 for every page): a document with fewer pages cannot give it.
    int HighestPage() const;
    // The 0-based page indices selected in a document of pageCount pages, ascending; pages
    // beyond pageCount are left out (check HighestPage first where that is an error).
    QList<int> Select(int pageCount) const;
    // As written, for messages.
    QString Text() const { return m_text; }

private:
    struct Range {
        int first = 1;
        int last = 1;
    };
    QList<Range> m_ranges;
    QString m_text;
};
