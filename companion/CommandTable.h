// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The companion's commands as the launcher knows them: name, summary, and which program runs it.
// Plain C++ (no Qt), so that the launcher links nothing but the C++ runtime.
//
// The commands run in two programs of their own, started by the launcher in its place (exec):
// "inkferry-pages-convert" for convert, which needs only the converter's libraries, and
// "inkferry-pages-commands" for everything, documents' libraries included. So `--version`,
// `--help` and a convert start without mapping and relocating libraries they never use.

inline constexpr const char* kConvertProgram = "inkferry-pages-convert";
inline constexpr const char* kCommandsProgram = "inkferry-pages-commands";

struct CommandEntry {
    const char* name;
    const char* summary;
    const char* program;
};

inline constexpr CommandEntry kCommands[] = {
    {"convert", "turn one picture into one device page", kConvertProgram},
    {"add", "add pictures, text, PDFs, archives and folders to the work folder as pages", kCommandsProgram},
    {"list", "list the pages of the work folder", kCommandsProgram},
    {"send", "copy the pages of the work folder to the device", kCommandsProgram},
    {"move", "move a page to another place in the page list", kCommandsProgram},
};
