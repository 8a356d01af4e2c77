// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <numeric>
#include <set>
#include <thread>

#include "intake/PagesAhead.h"

namespace {

// Pages told apart by their width; records how many are being made at once and how far ahead.
class RecordingSource final : public DocumentSource {
public:
    explicit RecordingSource(int count) : m_count(count) {}
    int PageCount() const override { return m_count; }
    QString PageName(int index) const override { return QString::number(index); }
    DocumentPage LoadPage(int index, const StopRequest& stop) override
    {
        const int now = ++m_busy;
        m_mostAtOnce = std::max(m_mostAtOnce.load(), now);
        m_furthest = std::max(m_furthest.load(), index);
        {
            const std::lock_guard lock(m_mutex);
            // A set keeps each index once while m_calls counts each call, so 23 in both means that
            // every page was made, and none twice.
            m_asked.insert(index);
            ++m_calls;
        }
        // Keeps the call busy long enough for calls on other threads to overlap with it and show
        // in m_mostAtOnce.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        DocumentPage page;
        if (stop && stop()) {
            page.failure = DocumentFailure::Stopped;
        } else {
            // Width index + 1, since a picture needs at least one column: page 0 is 1 wide, page
            // 22 is 23 wide.
            page.picture.Create(index + 1, 1, 24);
        }
        --m_busy;
        return page;
    }

    Fetched Fetch(int index, const StopRequest&) override
    {
        const std::lock_guard lock(m_mutex);
        m_fetchOrder.push_back(index);
        return {};
    }

    std::vector<int> m_fetchOrder;
    std::atomic<int> m_busy = 0;
    std::atomic<int> m_mostAtOnce = 0;
    // Starts below 0 so that making page 0 counts as progress.
    std::atomic<int> m_furthest = -1;
    // Guards m_fetchOrder, m_asked and m_calls. The tests read these without the lock, but only
    // after the PagesAhead that calls into the source has been destroyed.
    std::mutex m_mutex;
    std::set<int> m_asked;
    int m_calls = 0;

private:
    int m_count;
};

class PagesAheadTest : public ::testing::TestWithParam<int> {};

TEST_P(PagesAheadTest, EveryPageOnceInOrder)
{
    RecordingSource source(23);
    {
        PagesAhead pages(source, GetParam());
        for (int i = 0; i < 23; ++i) {
            const std::optional<MadePage> page = pages.Next({});
            ASSERT_TRUE(page);
            EXPECT_EQ(page->page.picture.Width(), i + 1);
        }
        // Past the last page the result is empty, and the source is not asked for another one.
        EXPECT_FALSE(pages.Next({}));
    }
    EXPECT_EQ(source.m_calls, 23);
    // What must be read in turn was read in page order, whichever helper made the page.
    std::vector<int> inOrder(23);
    std::iota(inOrder.begin(), inOrder.end(), 0);
    if (GetParam() >= 2) {
        EXPECT_EQ(source.m_fetchOrder, inOrder);
    }
    EXPECT_EQ(source.m_asked.size(), 23u);
    // A helper count of 0 is held to the same limit as 1: one page at a time.
    EXPECT_LE(source.m_mostAtOnce.load(), std::max(1, GetParam()));
}

TEST_P(PagesAheadTest, NoPageIsMadeFurtherAheadThanThereAreHelpers)
{
    RecordingSource source(40);
    PagesAhead pages(source, GetParam());
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(pages.Next({}));
        std::this_thread::sleep_for(std::chrono::milliseconds(5)); // the helpers run ahead meanwhile
        // With 4 helpers and page 0 just handed on, the bound is 0 + 1 + 4 = 5, so page 4 may have
        // been started but page 5 may not.
        EXPECT_LT(source.m_furthest.load(), i + 1 + std::max(1, GetParam()));
    }
}

TEST_P(PagesAheadTest, AStopEndsTheHandingOn)
{
    RecordingSource source(100);
    std::atomic<bool> stop = false;
    int handed = 0;
    {
        PagesAhead pages(source, GetParam());
        while (const std::optional<MadePage> page = pages.Next([&stop] { return stop.load(); })) {
            // A stop may show as a page marked Stopped or as an empty result; the loop ends on
            // either.
            if (page->page.failure == DocumentFailure::Stopped)
                break;
            if (++handed == 5)
                stop = true;
        }
    }
    // At least 5, not exactly: pages made before the stop was seen may still be handed on.
    EXPECT_GE(handed, 5);
    EXPECT_LT(source.m_calls, 100);
}

INSTANTIATE_TEST_SUITE_P(Helpers, PagesAheadTest, ::testing::Values(0, 1, 2, 4, 8));

} // namespace
