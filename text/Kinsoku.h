// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Japanese line-breaking rules (kinsoku): which characters may not begin a line or column, and
// which may not end one. Both directions of writing use the same rules.

// Closing brackets and quotation marks, 、 。 ， ． and their half-width kin: never first on a line.
bool IsNoLineStart(char32_t character);

// Opening brackets and quotation marks: never last on a line.
bool IsNoLineEnd(char32_t character);
