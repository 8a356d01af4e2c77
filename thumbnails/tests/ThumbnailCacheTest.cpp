// SPDX-License-Identifier: GPL-3.0-or-later
#include "thumbnails/ThumbnailCache.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Exercises the cache with small solid images whose grey level tells which insertion a result came
// from, under keys that differ only by path unless a test alters them. Most of it needs no files,
// since a made-up stamp serves as well as a real one; the last test takes stamps from real files.
QImage Filled(int grey)
{
    QImage image(60, 70, QImage::Format_RGB32);
    image.fill(qRgb(grey, grey, grey));
    return image;
}

ThumbnailKey Key(const QString& path)
{
    return {path, {1, 2, 3}, QSize(60, 70), 1.0};
}

TEST(ThumbnailCache, KeepsTheLatestUsedWithinItsBudget)
{
    const qsizetype one = Filled(0).sizeInBytes();
    ThumbnailCache cache(3 * one);
    cache.Insert(Key("a"), Filled(10));
    cache.Insert(Key("b"), Filled(20));
    cache.Insert(Key("c"), Filled(30));
    ASSERT_TRUE(cache.Find(Key("a"))); // a is now the latest used, b the least
    // A fourth image brings the total to four against a budget of three, so exactly one entry, b,
    // has to go.
    cache.Insert(Key("d"), Filled(40));
    EXPECT_EQ(cache.Count(), 3);
    EXPECT_EQ(cache.Bytes(), 3 * one);
    EXPECT_FALSE(cache.Find(Key("b")));
    EXPECT_EQ(cache.Find(Key("a")).value().pixel(0, 0), qRgb(10, 10, 10));
    EXPECT_EQ(cache.Find(Key("d")).value().pixel(0, 0), qRgb(40, 40, 40));
    cache.Insert(Key("a"), Filled(50)); // replaces, counted once
    EXPECT_EQ(cache.Bytes(), 3 * one);
    EXPECT_EQ(cache.Find(Key("a")).value().pixel(0, 0), qRgb(50, 50, 50));
    cache.Clear();
    EXPECT_EQ(cache.Count(), 0);
    EXPECT_EQ(cache.Bytes(), 0);
}

TEST(ThumbnailCache, FindsOnlyForTheSameFileBoxAndRatio)
{
    ThumbnailCache cache(1 << 20);
    cache.Insert(Key("a"), Filled(10));
    ThumbnailKey replaced = Key("a");
    replaced.stamp.modifiedNs = 5;
    ThumbnailKey larger = Key("a");
    larger.box = QSize(120, 140);
    ThumbnailKey sharper = Key("a");
    sharper.ratio = 2.0;
    // Each of these differs from the stored key in a single field. The failed lookups must also
    // leave the entry in place, which the last check confirms.
    for (const ThumbnailKey& other : {replaced, larger, sharper}) {
        EXPECT_FALSE(cache.Find(other));
    }
    EXPECT_TRUE(cache.Find(Key("a")));
}

TEST(ThumbnailCache, KeepsAFileWithoutThumbnailAsNone)
{
    // Even a budget of zero keeps the entry, because a null image adds no bytes and the total does
    // not exceed it.
    ThumbnailCache cache(0);
    cache.Insert(Key("broken"), QImage());
    const std::optional<QImage> found = cache.Find(Key("broken"));
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->isNull());
}

TEST(ThumbnailCache, StampChangesWhenAnotherFileTakesTheName)
{
    QTemporaryDir folder;
    const QString page = folder.filePath("00001.bmp");
    const QString other = folder.filePath("00002.bmp");
    for (const QString& path : {page, other}) {
        // Closed at the end of each round, so the bytes are on disk before the stamp is taken.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("same size");
    }
    const PageFileStamp before = StampOfPageFile(page);
    EXPECT_EQ(before, StampOfPageFile(page));
    // Both files hold the same nine bytes, so size cannot tell them apart after the rename.
    EXPECT_EQ(before.size, 9);
    ASSERT_TRUE(QFile::remove(page));
    ASSERT_TRUE(QFile::rename(other, page));
    EXPECT_NE(StampOfPageFile(page), before);
    EXPECT_EQ(StampOfPageFile(folder.filePath("missing.bmp")), PageFileStamp{});
}

} // namespace
