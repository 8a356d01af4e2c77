// SPDX-License-Identifier: GPL-3.0-or-later
// An archive whose entries are stored out of the order they are read in is still read in one
// pass: entries met before their turn are kept, within a budget.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "documents/ArchiveReader.h"
#include "documents/ArchiveSource.h"
#include "testsupport/DocumentFixtures.h"
#include "testsupport/TestPictures.h"

namespace {

constexpr int kEntries = 2000;

QByteArray Content(int i)
{
    return QByteArray::number(i).repeated(1 + i % 7);
}

struct ReadOnceCase {
    const char* label;
    const char* format;
    int share; // entries kept ahead: room for this part of all of them (1 / share)
};

class ArchiveReadOnce : public testing::TestWithParam<ReadOnceCase> {};

// Before, each entry stored before the one read last began a pass from the archive's start:
// read in reverse, the archive was read kEntries times.
TEST_P(ArchiveReadOnce, EntriesStoredInReverseAreReadInAFewPasses)
{
    QTemporaryDir folder;
    QList<ArchiveFile> files;
    for (int i = kEntries - 1; i >= 0; --i)
        files.append({QStringLiteral("e%1").arg(i), Content(i)});
    const QString path = folder.filePath("reversed.archive");
    ASSERT_TRUE(WriteArchive(path, GetParam().format, files));

    qint64 total = 0;
    for (const ArchiveFile& file : files)
        total += file.bytes.size();
    ArchiveLimits limits;
    limits.aheadBytes = total / GetParam().share;
    ArchiveReader reader(limits);
    ASSERT_EQ(reader.Open(path), DocumentFailure::None);
    ASSERT_EQ(int(reader.Entries().size()), kEntries);
    std::vector<int> order; // e0, e1, ...: the last stored first
    order.reserve(kEntries);
    for (int i = 0; i < kEntries; ++i)
        order.push_back(kEntries - 1 - i);
    reader.PlanReads(order);
    for (int i = 0; i < kEntries; ++i) {
        QByteArray bytes;
        QString error;
        ASSERT_EQ(reader.Read(order[size_t(i)], &bytes, &error), DocumentFailure::None)
            << error.toStdString();
        ASSERT_EQ(bytes, Content(i)) << i;
    }
    // The listing, then one pass for each budget's worth, and one for rounding.
    EXPECT_LE(reader.Passes(), 2 + GetParam().share);
}

INSTANTIATE_TEST_SUITE_P(
    Budgets, ArchiveReadOnce,
    testing::Values(ReadOnceCase{"Zip", "zip", 1}, ReadOnceCase{"SevenZip", "7zip", 1},
                    // Room for a tenth: the entries needed soonest are kept, so about ten passes.
                    ReadOnceCase{"ZipSmallBudget", "zip", 10},
                    ReadOnceCase{"SevenZipSmallBudget", "7zip", 10}),
    [](const testing::TestParamInfo<ReadOnceCase>& info) { return std::string(info.param.label); });

// The pages of an archive are asked for in name order: its source plans its reads, so pictures
// stored in reverse are read in one pass after the listing.
TEST(ArchiveReadOnce, AnArchivesPagesStoredInReverseTakeOnePass)
{
    QTemporaryDir folder;
    QList<ArchiveFile> files;
    for (int i = 299; i >= 0; --i)
        files.append({QStringLiteral("p%1.png").arg(i), PngBytes(UniformPicture(1 + i, 3, qRgb(9, 9, 9)))});
    const QString path = folder.filePath("reversed.cbz");
    ASSERT_TRUE(WriteArchive(path, "zip", files));
    DocumentOpening opening = ArchiveSource::Open(path, DocumentOptions());
    ASSERT_EQ(opening.error, DocumentFailure::None) << opening.message.toStdString();
    auto& source = static_cast<ArchiveSource&>(*opening.source);
    for (int i = 0; i < source.PageCount(); ++i) {
        const DocumentPage page = source.LoadPage(i, {});
        ASSERT_FALSE(page.picture.IsNull()) << page.error.toStdString();
        ASSERT_EQ(page.picture.Width(), 1 + i);
    }
    EXPECT_LE(source.ArchivePasses(), 2);
}

// Without a plan, or read out of the planned order, every entry is still the right one.
TEST(ArchiveReadOnce, ReadsOutsideThePlanGiveTheRightEntries)
{
    QTemporaryDir folder;
    QList<ArchiveFile> files;
    for (int i = 0; i < 20; ++i)
        files.append({QStringLiteral("e%1").arg(i), Content(i)});
    const QString path = folder.filePath("a.zip");
    ASSERT_TRUE(WriteArchive(path, "zip", files));
    ArchiveReader reader;
    ASSERT_EQ(reader.Open(path), DocumentFailure::None);
    reader.PlanReads({19, 18, 17, 16, 15});
    for (const int ordinal : {3, 19, 0, 17, 17, 5, 16, 18, 15, 12}) {
        QByteArray bytes;
        ASSERT_EQ(reader.Read(ordinal, &bytes), DocumentFailure::None);
        EXPECT_EQ(bytes, Content(ordinal)) << ordinal;
    }
}

} // namespace
