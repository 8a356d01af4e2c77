// SPDX-License-Identifier: GPL-3.0-or-later
// The exact rounded division of the area means, on both of its ways.
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "convert/RoundedDivider.h"

namespace {

uint64_t Exact(uint64_t sum, uint64_t total)
{
    return (sum + total / 2) / total;
}

// Totals on both sides of the fast way's limit, odd and even, and the largest a picture gives.
class RoundedDividerTest : public testing::TestWithParam<uint64_t> {};

TEST_P(RoundedDividerTest, RoundsHalvesUpExactly)
{
    const uint64_t total = GetParam();
    const RoundedDivider divide(total);
    EXPECT_EQ(divide.Fast(), total <= (1u << 27));
    QRandomGenerator64 random(total);
    for (uint64_t level = 0; level < 256; ++level) {
        // Every level's boundaries, where rounding decides: the sums just below, at and just
        // above each half, and the whole multiples.
        const uint64_t whole = level * total;
        for (const uint64_t sum :
             {whole, whole + (total - 1) / 2, whole + total / 2, whole + (total + 1) / 2}) {
            if (sum > 255 * total)
                continue;
            ASSERT_EQ(divide(sum), Exact(sum, total)) << "sum " << sum << " of " << total;
        }
        const uint64_t inside = whole + random.bounded(quint64(total));
        if (inside <= 255 * total) {
            ASSERT_EQ(divide(inside), Exact(inside, total)) << "sum " << inside << " of " << total;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Totals, RoundedDividerTest,
                         testing::Values(uint64_t(1), uint64_t(2), uint64_t(3), uint64_t(600 * 700),
                                         uint64_t(1) << 27, (uint64_t(1) << 27) + 1, uint64_t(128000000) + 7,
                                         uint64_t(65535) * 65535, uint64_t(4294836225) + 2));

} // namespace
