// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/Kinsoku.h"

#include <algorithm>
#include <iterator>

namespace {

// Answers whether a line may begin or end with a character by a linear search of two fixed sets; a
// character in neither, such as a letter, may stand in both places.
constexpr char32_t kNoLineStart[] = {
    U'、', U'。', U'，', U'．', U'）', U'〕', U'］', U'｝', U'〉', U'》', U'」', U'』', U'】', U'〙',
    U'〗', U'〟', U'’',  U'”',  U'｠', U'»',  U')',  U']',  U'}',  U',',  U'.',  U'｡',  U'､',  U'｣',
};

constexpr char32_t kNoLineEnd[] = {
    U'（', U'〔', U'［', U'｛', U'〈', U'《', U'「', U'『', U'【', U'〘',
    U'〖', U'〝', U'‘',  U'“',  U'｟', U'«',  U'(',  U'[',  U'{',  U'｢',
};

// N is deduced from the array, so a set can grow without a count to update.
template <std::size_t N> bool Holds(const char32_t (&set)[N], char32_t character)
{
    return std::find(std::begin(set), std::end(set), character) != std::end(set);
}

} // namespace

bool IsNoLineStart(char32_t character)
{
    return Holds(kNoLineStart, character);
}

bool IsNoLineEnd(char32_t character)
{
    return Holds(kNoLineEnd, character);
}
