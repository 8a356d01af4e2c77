// SPDX-License-Identifier: GPL-3.0-or-later
#include "thumbnails/ThumbnailQueue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

#include "thumbnails/Thumbnails.h"

namespace {

struct Pages {
    QTemporaryDir folder;
    std::vector<ThumbnailKey> keys;

    explicit Pages(int count)
    {
        for (int i = 0; i < count; ++i) {
            const QString path = folder.filePath(QStringLiteral("%1.bmp").arg(i));
            QImage picture(30 + i, 40, QImage::Format_RGB32);
            picture.fill(qRgb(i * 10, 0, 0));
            if (i % 4 == 3) {
                QFile(path).open(QIODevice::WriteOnly); // empty: not a picture
            } else {
                picture.save(path, "BMP");
            }
            keys.push_back({path, StampOfPageFile(path), QSize(60, 70), 1.0});
        }
    }
};

// Runs the event loop until done() holds or five seconds have passed.
bool Until(const std::function<bool()>& done)
{
    QElapsedTimer limit;
    limit.start();
    while (!done() && limit.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return done();
}

TEST(ThumbnailQueue, HandsOverOnTheContextsThreadWhatMakeThumbnailMakes)
{
    Pages pages(9);
    QObject context;
    std::map<QString, QImage> made;
    bool onContextThread = true;
    ThumbnailQueue queue(
        &context,
        [&](const ThumbnailKey& key, const QImage& image) {
            onContextThread = onContextThread && QThread::currentThread() == context.thread();
            made[key.path] = image;
        },
        3);
    queue.Want(pages.keys);
    ASSERT_TRUE(Until([&] { return made.size() == pages.keys.size(); }));
    EXPECT_TRUE(onContextThread);
    for (const ThumbnailKey& key : pages.keys) {
        EXPECT_EQ(made[key.path], MakeThumbnail(key.path, key.box)) << key.path.toStdString();
    }
}

TEST(ThumbnailQueue, ANewWishReplacesWhatWasNotBegun)
{
    Pages pages(40);
    // The first page takes the one worker long enough (a large picture, inflated row by row)
    // for the second wish to come while it is begun, however the test's thread is scheduled.
    QImage large(2000, 2000, QImage::Format_RGB32);
    large.fill(Qt::gray);
    ASSERT_TRUE(large.save(pages.keys[0].path, "PNG"));
    pages.keys[0].stamp = StampOfPageFile(pages.keys[0].path);
    QObject context;
    QStringList made;
    ThumbnailQueue queue(
        &context, [&](const ThumbnailKey& key, const QImage&) { made << key.path; }, 1);
    queue.Want(pages.keys);
    const std::vector<ThumbnailKey> last(pages.keys.end() - 2, pages.keys.end());
    queue.Want(last);
    ASSERT_TRUE(Until([&] { return made.contains(last[0].path) && made.contains(last[1].path); }));
    QCoreApplication::processEvents();
    // At most the one begun before the second wish came, besides the two wanted.
    EXPECT_LE(made.size(), 3);
}

TEST(ThumbnailQueue, NothingArrivesOnceTheContextHasGone)
{
    Pages pages(12);
    int made = 0;
    {
        QObject context;
        ThumbnailQueue queue(
            &context, [&](const ThumbnailKey&, const QImage&) { ++made; }, 2);
        queue.Want(pages.keys);
    } // the queue, then the context with whatever was on its way
    QCoreApplication::processEvents();
    EXPECT_EQ(made, 0);
}

} // namespace
