// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Divides by total with rounding to nearest, halves up, exactly. For totals up to 2^27 units
// the quotient of (sum + total / 2) is taken from a double product: its error is below 1e-12,
// while a quotient that is not whole lies at least 1 / total (over 7e-9) below the next whole
// number, so adding 2^-30 before truncating lifts exact quotients that came out a hair low and
// no other. Larger totals settle the estimate with integer checks. The quotient must fit a byte
// (sum <= 255 * total), as the area means do.

#include <QtGlobal>
#include <cstdint>

class RoundedDivider {
public:
    explicit RoundedDivider(uint64_t total)
        : m_total(total), m_half(total / 2), m_inverse(1.0 / double(total)), m_fast(total <= (1u << 27))
    {
    }
    uchar operator()(uint64_t sum) const
    {
        const uint64_t numerator = sum + m_half;
        if (m_fast)
            return uchar(uint64_t(double(numerator) * m_inverse + 0x1p-30));
        uint64_t quotient = uint64_t(double(numerator) * m_inverse);
        if (quotient * m_total > numerator)
            --quotient;
        else if ((quotient + 1) * m_total <= numerator)
            ++quotient;
        return uchar(quotient);
    }

    bool Fast() const { return m_fast; }

private:
    uint64_t m_total;
    uint64_t m_half;
    double m_inverse;
    bool m_fast;
};
