// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/AreaSpans.h"

#include <cstddef>

// Weights within a span add up to sourceLength, inner pixels counting destinationLength each. For
// 5 onto 2, the first span is pixels 0 to 2 weighing 2, 2, 1; the second is 2 to 4 weighing 1, 2,
// 2.
std::vector<Span> BuildSpans(int sourceLength, int destinationLength, bool reversed)
{
    const int64_t s = sourceLength;
    const int64_t d = destinationLength;
    std::vector<Span> spans(static_cast<std::size_t>(destinationLength));
    for (int64_t j = 0; j < d; ++j) {
        const int64_t low = j * s;
        const int64_t high = (j + 1) * s;
        Span span;
        span.first = int(low / d);
        // The minus one keeps a span that ends exactly on a pixel boundary from including the next
        // pixel with weight 0.
        span.last = int((high - 1) / d);
        if (span.first == span.last) {
            span.firstWeight = uint32_t(s);
            span.lastWeight = 0;
        } else {
            span.firstWeight = uint32_t((span.first + 1) * d - low);
            span.lastWeight = uint32_t(high - int64_t(span.last) * d);
        }
        if (reversed) {
            const Span turned = span;
            span.first = sourceLength - 1 - turned.last;
            span.last = sourceLength - 1 - turned.first;
            span.firstWeight = turned.lastWeight;
            span.lastWeight = turned.firstWeight;
            // A lone pixel carries its whole weight in firstWeight, which the swap has just moved
            // away.
            if (span.first == span.last) {
                span.firstWeight = turned.firstWeight;
                span.lastWeight = 0;
            }
        }
        spans[std::size_t(j)] = span;
    }
    return spans;
}
