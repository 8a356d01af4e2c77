// SPDX-License-Identifier: GPL-3.0-or-later
#include "plainlist/CListError.h"

#include <cstring>

// Zeroes Message, then copies at most 255 bytes; null text leaves it empty.
CListError::CListError(const char* text)
{
    std::memset(Message, 0, sizeof Message);
    if (text)
        std::strncpy(Message, text, sizeof Message - 1);
}
