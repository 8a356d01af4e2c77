// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Arguments that are not UTF-8, told without Qt (convert looks before anything of Qt is loaded).

// The index of the first argument (from 1) that is not valid UTF-8, 0 when all are. Such a name
// cannot reach the file it names through Qt (its bytes would turn into U+FFFD), so the program
// refuses it rather than act on another path.
int FirstNonUtf8Argument(int argc, char** argv);
