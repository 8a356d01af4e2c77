// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the layout tests lay text out onto: a target that records every call it gets.

#include <gtest/gtest.h>

#include <QHash>
#include <QList>
#include <QString>
#include <cstdint>
#include <ostream>

#include "text/TextLayout.h"

// One piece drawn: on which page (from 1), its cell's top-left, its characters and how they stand.
struct Placement {
    int page;
    std::int64_t x;
    std::int64_t y;
    QString text;
    PieceKind kind = PieceKind::Upright;
    bool operator==(const Placement&) const = default;
};

inline void PrintTo(const Placement& p, std::ostream* out)
{
    *out << "{page " << p.page << ", " << p.x << ", " << p.y << ", '" << p.text.toStdString() << "', kind "
         << int(p.kind) << "}";
}

// Widths come from a table, 10 for a character it does not name.
class RecordingTarget : public LayoutTarget {
public:
    QHash<QString, int> widths;
    QList<Placement> placements;
    int pagesBegun = 0;
    int pagesSaved = 0;
    int measured = 0; // Measure calls

    int Measure(QStringView character) override
    {
        ++measured;
        return widths.value(character.toString(), 10);
    }
    void DrawCharacter(std::int64_t x, std::int64_t y, QStringView character) override
    {
        Record(x, y, character, PieceKind::Upright);
    }
    void DrawPiece(std::int64_t x, std::int64_t y, QStringView text, PieceKind kind) override
    {
        Record(x, y, text, kind);
    }
    void NewTextPage() override { ++pagesBegun; }
    void SaveTextPage() override { ++pagesSaved; }

private:
    void Record(std::int64_t x, std::int64_t y, QStringView text, PieceKind kind)
    {
        EXPECT_EQ(pagesBegun, pagesSaved + 1) << "drawing with no page open";
        placements.append({pagesBegun, x, y, text.toString(), kind});
    }
};
