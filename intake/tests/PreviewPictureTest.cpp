// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "intake/PreviewPicture.h"
#include "testsupport/DocumentFixtures.h"
#include "testsupport/TestFiles.h"

namespace {

// Wider than tall and red on blue, so that a turn or swapped channels would show.
QImage Marked(int width, int height, QRgb mark)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(qRgb(0, 0, 255));
    picture.setPixel(1, 0, mark);
    return picture;
}

TEST(PreviewPicture, APictureFileAsLoaded)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("p.png"));
    ASSERT_TRUE(WriteFile(path, PngBytes(Marked(7, 3, qRgb(255, 0, 0)))));
    const PreviewPicture loaded = LoadPreviewPicture(path);
    ASSERT_FALSE(loaded.picture.IsNull()) << loaded.error.toStdString();
    EXPECT_TRUE(loaded.error.isEmpty());
    EXPECT_EQ(loaded.picture.Image().size(), QSize(7, 3));
    EXPECT_EQ(loaded.picture.Image().pixel(1, 0), qRgb(255, 0, 0));
}

TEST(PreviewPicture, ADocumentsLastPage)
{
    QTemporaryDir folder;
    const QString archive = folder.filePath(QStringLiteral("book.cbz"));
    ASSERT_TRUE(WriteArchive(archive, "zip",
                             {{QStringLiteral("p2.png"), PngBytes(Marked(5, 4, qRgb(0, 255, 0)))},
                              {QStringLiteral("p10.png"), PngBytes(Marked(9, 4, qRgb(255, 0, 0)))},
                              {QStringLiteral("p1.png"), PngBytes(Marked(3, 4, qRgb(0, 0, 0)))}}));
    const PreviewPicture loaded = LoadPreviewPicture(archive);
    ASSERT_FALSE(loaded.picture.IsNull()) << loaded.error.toStdString();
    EXPECT_EQ(loaded.picture.Image().size(), QSize(9, 4)) << "p10 comes last in natural order";

    const QString pdf = folder.filePath(QStringLiteral("doc.pdf"));
    const auto fill = [](QColor colour) {
        return [colour](QPainter& p) { p.fillRect(0, 0, 400, 400, colour); };
    };
    ASSERT_TRUE(WritePdf(pdf, {{QSizeF(200, 300), fill(Qt::white)}, {QSizeF(300, 200), fill(Qt::black)}}));
    const PreviewPicture page = LoadPreviewPicture(pdf);
    ASSERT_FALSE(page.picture.IsNull()) << page.error.toStdString();
    EXPECT_GT(page.picture.Width(), page.picture.Height()) << "the second, landscape page";
    EXPECT_EQ(qGray(page.picture.Image().pixel(page.picture.Width() / 2, page.picture.Height() / 2)), 0);
}

// Each refusal names the file; none of them is a picture.
TEST(PreviewPicture, WhatGivesNoPictureSaysWhy)
{
    QTemporaryDir folder;
    const QString broken = folder.filePath(QStringLiteral("broken.jpg"));
    const QString text = folder.filePath(QStringLiteral("notes.TXT"));
    const QString book = folder.filePath(QStringLiteral("novel.epub"));
    const QString bare = folder.filePath(QStringLiteral("noextension"));
    const QString pipe = folder.filePath(QStringLiteral("pipe.png"));
    ASSERT_TRUE(WriteFile(broken, "not a picture at all"));
    ASSERT_TRUE(WriteFile(text, "text"));
    ASSERT_TRUE(WriteFile(book, "PK"));
    ASSERT_TRUE(WriteFile(bare, PngBytes(Marked(3, 3, qRgb(1, 2, 3)))));
    ASSERT_EQ(mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    for (const QString& path : {broken, text, book, bare, pipe, folder.filePath(QStringLiteral("gone.png")),
                                folder.filePath(QStringLiteral("gone.pdf"))}) {
        SCOPED_TRACE(path.toStdString());
        const PreviewPicture loaded = LoadPreviewPicture(path);
        EXPECT_TRUE(loaded.picture.IsNull());
        EXPECT_TRUE(loaded.error.contains(path)) << loaded.error.toStdString();
    }
}

} // namespace
