// SPDX-License-Identifier: GPL-3.0-or-later
// The notice after an intake stays a box that fits the screen, however much an archive skipped.
#include "gui/IntakeNotice.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

IntakeReport ArchiveSkipping(int entries)
{
    IntakeEntry book;
    book.sourcePath = QStringLiteral("/in/book.cbz");
    book.route = IntakeRoute::Document;
    book.pagesWritten = {QStringLiteral("/w/00001.bmp")};
    for (int i = 0; i < entries; ++i)
        book.skipped << QStringLiteral("entry%1.nfo").arg(i, 6, 10, QLatin1Char('0'));
    IntakeReport report;
    report.entries = {book};
    return report;
}

// Before, 99,998 skipped entries were one line of them all, and the details one line each: the
// window was busy for seconds and the box ran off the screen.
TEST(IntakeNoticeText, NamesAFewSkippedEntriesAndCountsTheRest)
{
    const IntakeReport report = ArchiveSkipping(99998);
    const QString text = IntakeNotice::Text(report);
    EXPECT_TRUE(text.contains(QStringLiteral(
        "book.cbz: entry000000.nfo, entry000001.nfo, entry000002.nfo, entry000003.nfo, entry000004.nfo, "
        "ほか 99993 個")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("entry000005.nfo")));
    EXPECT_LT(text.size(), 400);

    const QString details = IntakeNotice::Details(report);
    EXPECT_TRUE(details.contains(QStringLiteral("entry000099.nfo")));
    EXPECT_FALSE(details.contains(QStringLiteral("entry000100.nfo")));
    EXPECT_TRUE(details.contains(QStringLiteral("ほか 99898 個"))) << details.right(200).toStdString();
    EXPECT_LT(details.count(u'\n'), 110);
}

TEST(IntakeNoticeText, AFewSkippedEntriesAreAllNamed)
{
    const IntakeReport report = ArchiveSkipping(5);
    const QString text = IntakeNotice::Text(report);
    EXPECT_TRUE(text.contains(QStringLiteral("entry000004.nfo"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("ほか")));
    EXPECT_EQ(IntakeNotice::Details(report).count(u'\n'), 5);
}

} // namespace
