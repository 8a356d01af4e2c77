// SPDX-License-Identifier: GPL-3.0-or-later
#include "thumbnails/Thumbnails.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// 300 x 100: left third black, the rest white, top row red so a flipped picture shows.
QImage Banner()
{
    QImage picture(300, 100, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            picture.setPixel(x, y, qRgb(0, 0, 0));
        }
    }
    // Drawn after the black block, so red wins where they overlap and the top row is red across
    // all 300 columns.
    for (int x = 0; x < 300; ++x) {
        picture.setPixel(x, 0, qRgb(255, 0, 0));
    }
    return picture;
}

TEST(Thumbnails, SizeFollowsTheLargeItemsSwitch)
{
    EXPECT_EQ(ThumbSizeFor(0), QSize(60, 70));
    EXPECT_EQ(ThumbSizeFor(1), QSize(120, 140));
    // A negative value counts as switched on: anything but 0 is expected to give the large box.
    EXPECT_EQ(ThumbSizeFor(-3), QSize(120, 140));
}

TEST(Thumbnails, PictureFillsTheBoxWithoutKeepingItsProportion)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("00009.bmp");
    ASSERT_TRUE(Banner().save(path, "BMP"));
    const QImage thumbnail = MakeThumbnail(path, QSize(60, 70));
    // Fatal on a mismatch, because the pixel reads below need coordinates inside a 60 x 70 image.
    ASSERT_EQ(thumbnail.size(), QSize(60, 70));
    // Each thumbnail column covers 300 / 60 = 5 source columns, so x = 5 falls near source column
    // 25, in the black third, and x = 55 near 275, in the white. Row 35 lies near source row 50,
    // well clear of the red line.
    EXPECT_EQ(thumbnail.pixel(5, 35), qRgb(0, 0, 0));
    EXPECT_EQ(thumbnail.pixel(55, 35), qRgb(255, 255, 255));
    // The red top row covers the top 0.7 of a thumbnail row: mixed with white there.
    EXPECT_EQ(qRed(thumbnail.pixel(55, 0)), 255);
    EXPECT_LT(qGreen(thumbnail.pixel(55, 0)), 255);
    // A picture flipped top to bottom would show its red here.
    EXPECT_EQ(thumbnail.pixel(55, 69), qRgb(255, 255, 255));
}

TEST(Thumbnails, HighDensityScreensGetMorePixelsAtTheSameLogicalSize)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("00001.bmp");
    ASSERT_TRUE(Banner().save(path, "BMP"));
    const QImage thumbnail = MakeThumbnail(path, QSize(60, 70), 2.0);
    EXPECT_EQ(thumbnail.size(), QSize(120, 140));
    EXPECT_EQ(thumbnail.devicePixelRatio(), 2.0);
    EXPECT_EQ(thumbnail.deviceIndependentSize(), QSizeF(60, 70));
}

TEST(Thumbnails, FileThatIsNoPictureGivesNone)
{
    QTemporaryDir folder;
    QFile file(folder.filePath("00002.bmp"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("BM but nothing else");
    // Closing flushes the buffered bytes to disk before the file is opened again by name.
    file.close();
    EXPECT_TRUE(MakeThumbnail(file.fileName(), QSize(60, 70)).isNull());
    EXPECT_TRUE(MakeThumbnail(folder.filePath("missing.bmp"), QSize(60, 70)).isNull());
}

TEST(Thumbnails, ManyThreadsHandOverInListOrderWhatOneThreadMakes)
{
    QTemporaryDir folder;
    QStringList paths;
    for (int i = 0; i < 23; ++i) {
        const QString path = folder.filePath(QStringLiteral("%1.bmp").arg(i));
        QImage picture = Banner();
        picture.setPixel(150, 50, qRgb(i * 10, 0, 0));
        // Pictures 3, 8, 13 and 18 are empty files; each must still take its turn in the
        // callbacks.
        if (i % 5 == 3) {
            QFile(path).open(QIODevice::WriteOnly); // empty: not a picture
        } else {
            ASSERT_TRUE(picture.scaled(30 + i, 40).save(path, "BMP"));
        }
        paths << path;
    }
    QStringList events;
    QList<QImage> delivered;
    // The callbacks append to plain lists without a lock, and the lists are read as soon as the
    // call returns. The test therefore relies on callbacks that never overlap and have all
    // finished by then.
    MakeThumbnails(
        paths, QSize(60, 70), 1.0,
        [&](int c, int count) { events << QStringLiteral("before %1/%2").arg(c).arg(count); },
        [&](int c, const QImage& image) {
            events << QStringLiteral("deliver %1").arg(c);
            delivered << image;
        },
        4);
    QStringList expected;
    for (int c = 0; c < 23; ++c) {
        expected << QStringLiteral("before %1/23").arg(c) << QStringLiteral("deliver %1").arg(c);
    }
    EXPECT_EQ(events, expected);
    ASSERT_EQ(delivered.size(), 23);
    for (int c = 0; c < 23; ++c) {
        // For the empty files both sides are null images, which compare equal.
        EXPECT_EQ(delivered[c], MakeThumbnail(paths[c], QSize(60, 70))) << c;
    }
}

} // namespace
