// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The companion's one table of commands: name, summary, the program that runs it and its entry.
// Plain C++ (no Qt), so that the launcher links nothing but the C++ runtime.
//
// The commands run in two programs of their own, started by the launcher in its place (exec):
// "inkferry-pages-convert" for convert, which needs only the converter's libraries, and
// "inkferry-pages-commands" for everything, documents' libraries included. So `--version`,
// `--help` and a convert start without mapping and relocating libraries they never use.
//
// INKFERRY_COMMANDS(X) calls X(name, summary, program, entry) once per command, in the order the
// help lists them. The launcher takes the first three (kCommands); the programs the entry
// (Subcommand.h), which the launcher never names, so it links none of them.

inline constexpr const char* kConvertProgram = "inkferry-pages-convert";
inline constexpr const char* kCommandsProgram = "inkferry-pages-commands";

#define INKFERRY_COMMANDS(X)                                                                                 \
    X("convert", "turn one picture into one device page", kConvertProgram, RunConvert)                       \
    X("add", "add pictures, text, PDFs, archives and folders to the work folder as pages", kCommandsProgram, \
      RunAdd)                                                                                                \
    X("list", "list the pages of the work folder", kCommandsProgram, RunList)                                \
    X("send", "copy the pages of the work folder to the device", kCommandsProgram, RunSend)                  \
    X("move", "move a page to another place in the page list", kCommandsProgram, RunMove)                    \
    X("watch", "take in the files finished in a folder as they come (and send them)", kCommandsProgram,      \
      RunWatch)                                                                                              \
    X("eject", "unmount the device and power it off, to pull it safely", kCommandsProgram, RunEject)

struct CommandEntry {
    const char* name;
    const char* summary;
    const char* program;
};

#define INKFERRY_COMMAND_ENTRY(name, summary, program, entry) CommandEntry{name, summary, program},
inline constexpr CommandEntry kCommands[] = {INKFERRY_COMMANDS(INKFERRY_COMMAND_ENTRY)};
#undef INKFERRY_COMMAND_ENTRY
