// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The companion's subcommands. Each lives in its own file and makes the application object it
// needs itself: picture work gets a QCoreApplication (no platform plugin); text work a
// QGuiApplication on the offscreen platform, never a display.
//
// Exit codes, for every subcommand: 0 success, 1 failure (a line on stderr says why),
// 2 usage error (the usage on stderr).

#include "companion/CommandTable.h"

// Each runs one command; argv[0] is the program, argv[1] the command's name.
int RunConvert(int argc, char** argv);
int RunAdd(int argc, char** argv);
int RunList(int argc, char** argv);
int RunSend(int argc, char** argv);
int RunMove(int argc, char** argv);
int RunWatch(int argc, char** argv);
int RunEject(int argc, char** argv);

struct Subcommand {
    const char* name;
    int (*run)(int argc, char** argv);
};

// Every command of CommandTable.h with its entry; naming them links them all in.
#define INKFERRY_SUBCOMMAND(name, summary, program, entry) Subcommand{name, entry},
inline constexpr Subcommand kSubcommands[] = {INKFERRY_COMMANDS(INKFERRY_SUBCOMMAND)};
#undef INKFERRY_SUBCOMMAND

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
