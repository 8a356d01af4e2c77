// SPDX-License-Identifier: GPL-3.0-or-later
#include "companion/Utf8Arguments.h"

// Decodes each argument byte by byte and returns the index of the first that breaks the UTF-8
// rules. The lead byte gives the length and the first bits; each following byte adds six more. C3
// A9, for example, gives 3 << 6 | 0x29 = 0xE9.
int FirstNonUtf8Argument(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const auto* at = reinterpret_cast<const unsigned char*>(argv[i]);
        while (*at) {
            const unsigned char lead = *at;
            int length = 0;
            char32_t value = 0;
            if (lead < 0x80) {
                length = 1;
                value = lead;
            } else if (lead >= 0xC2 && lead <= 0xDF) {
                length = 2;
                value = lead & 0x1F;
            } else if (lead >= 0xE0 && lead <= 0xEF) {
                length = 3;
                value = lead & 0x0F;
            } else if (lead >= 0xF0 && lead <= 0xF4) {
                length = 4;
                value = lead & 0x07;
            } else {
                return i;
            }
            for (int k = 1; k < length; ++k) {
                // The closing zero byte fails this test too, so a sequence cut short is refused
                // before anything past the string is read.
                if ((at[k] & 0xC0) != 0x80)
                    return i;
                value = value << 6 | (at[k] & 0x3F);
            }
            // Overlong forms, surrogates and values past U+10FFFF are not UTF-8 either.
            constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
            if (value < kLeast[length] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
                return i;
            at += length;
        }
    }
    return 0;
}
