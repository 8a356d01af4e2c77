// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The companion's subcommands. Each lives in its own file and makes the application object it
// needs itself: picture work gets a QCoreApplication (no platform plugin); text work a
// QGuiApplication on the offscreen platform, never a display.
//
// Exit codes, for every subcommand: 0 success, 1 failure (a line on stderr says why),
// 2 usage error (the usage on stderr).

#include <QString>

struct Subcommand {
    const char* name;
    const char* summary;
    int (*run)(int argc, char** argv); // argv[0] is the program, argv[1] the subcommand name
};

int RunConvert(int argc, char** argv);
int RunAdd(int argc, char** argv);
int RunList(int argc, char** argv);
int RunSend(int argc, char** argv);
int RunMove(int argc, char** argv);

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
