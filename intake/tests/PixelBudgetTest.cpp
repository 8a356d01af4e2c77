// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <thread>

#include "intake/PixelBudget.h"
#include "testsupport/JpegWriting.h"
#include "testsupport/TaggedJpeg.h"

namespace {

using namespace std::chrono_literals;

// A reservation that does not fit waits for room; the head's first and a lone one never wait.
TEST(PixelBudgetTest, WhatDoesNotFitWaitsForRoom)
{
    PixelBudget budget(100, 3);
    budget.SetHead(0);
    PixelTicket first = budget.Reserve(1, 60, {});
    std::atomic_bool granted = false;
    std::thread second([&] {
        PixelTicket ticket = budget.Reserve(2, 60, {});
        granted = true;
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(granted.load());
    // The head is never kept waiting for its first picture, even beyond the budget.
    PixelTicket head = budget.Reserve(0, 500, {});
    EXPECT_EQ(budget.Peak(), 560);
    head.Release();
    first.Release();
    second.join();
    EXPECT_TRUE(granted.load());
    EXPECT_EQ(budget.Peak(), 560);
}

TEST(PixelBudgetTest, ALonePictureLargerThanTheBudgetIsTaken)
{
    PixelBudget budget(100, 2);
    budget.SetHead(1);
    PixelTicket ticket = budget.Reserve(0, 1000, {});
    EXPECT_EQ(budget.Peak(), 1000);
}

TEST(PixelBudgetTest, AWaitEndsWhenAskedToStop)
{
    PixelBudget budget(100, 2);
    budget.SetHead(0);
    PixelTicket held = budget.Reserve(0, 100, {});
    std::atomic_bool stop = false;
    std::thread waiting([&] {
        PixelTicket ticket = budget.Reserve(1, 10, [&] { return stop.load(); });
        ticket.Resize(0);
    });
    std::this_thread::sleep_for(30ms);
    stop = true;
    waiting.join();
    EXPECT_EQ(budget.Peak(), 100);
}

// A ticket resized to the real size counts that, and gives it all back when it goes.
TEST(PixelBudgetTest, ATicketCountsTheRealSize)
{
    PixelBudget budget(1000, 1);
    {
        PixelTicket ticket = budget.Reserve(0, 100, {});
        ticket.Resize(700);
        PixelTicket moved = std::move(ticket);
    }
    PixelTicket all = budget.Reserve(0, 1000, {});
    EXPECT_EQ(budget.Peak(), 1000);
}

TEST(PixelBudgetTest, TheSizeComesFromTheHeader)
{
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (const char* format : {"PNG", "JPEG", "BMP"}) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(picture.save(&buffer, format)) << format;
        EXPECT_EQ(DecodedBytesOf(bytes, 7), 300 * 200 * 4) << format;
    }
    EXPECT_EQ(DecodedBytesOf(QByteArray("no picture"), 7), 7);
}

// A JPEG that streams from its decoder reserves its bytes and a few rows, so a batch of photos
// keeps every worker busy; whatever is decoded whole first reserves the whole picture.
TEST(PixelBudgetTest, APageStreamedFromItsDecoderReservesFarLessThanThePicture)
{
    constexpr int kWidth = 2000;
    constexpr int kHeight = 1500;
    constexpr qint64 kDecoded = qint64(kWidth) * kHeight * 4;
    QImage photo(kWidth, kHeight, QImage::Format_RGB32);
    photo.fill(QColor(120, 90, 60));
    const auto saved = [&photo](const char* format) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        EXPECT_TRUE(buffer.open(QIODevice::WriteOnly) && photo.save(&buffer, format));
        return bytes;
    };
    JpegForm progressive;
    progressive.progressive = true;
    struct Case {
        const char* name;
        QByteArray bytes;
        qint64 atLeast;
        qint64 atMost;
    };
    const Case cases[] = {
        {"baseline JPEG", WriteJpeg(photo, JpegForm{}), 1, kDecoded / 4},
        // Every scan is read before the first row: the coefficients, 2 bytes a sample.
        {"progressive JPEG", WriteJpeg(photo, progressive), qint64(kWidth) * kHeight * 3, kDecoded},
        {"JPEG whose tag moves its rows", JpegWithOrientation(photo, 6), kDecoded, kDecoded},
        {"PNG", saved("PNG"), kDecoded, kDecoded},
        {"BMP", saved("BMP"), kDecoded, kDecoded},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(c.bytes) == c.bytes.size()) << c.name;
        file.close();
        const qint64 reserved = PageBytesOfFile(path, 7);
        EXPECT_GE(reserved, c.atLeast + (c.atLeast < kDecoded ? c.bytes.size() : 0)) << c.name;
        EXPECT_LE(reserved, c.atMost + (c.atMost < kDecoded ? c.bytes.size() : 0)) << c.name;
        EXPECT_EQ(DecodedBytesOfFile(path, 7), kDecoded) << c.name;
    }
    EXPECT_EQ(PageBytesOfFile(dir.filePath("missing"), 7), 7);
}

} // namespace
