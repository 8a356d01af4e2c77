// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <atomic>
#include <chrono>
#include <thread>

#include "intake/PixelBudget.h"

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

} // namespace
