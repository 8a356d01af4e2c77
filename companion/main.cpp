// SPDX-License-Identifier: GPL-3.0-or-later
// inkferry-pages: Inkferry's jobs without a window, for scripts and batches.
//
// The launcher: it answers --help and --version itself, does convert's common request itself
// without loading any Qt library (PlainConvert.h), and starts the program that runs the command
// in its own place (CommandTable.h), with the arguments as given. The programs sit beside
// it in the build tree and in INKFERRY_PROGRAMS_FROM_BIN (relative to the launcher) when installed.

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "companion/CommandTable.h"
#include "companion/PlainConvert.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

void PrintUsage(std::FILE* out)
{
    std::fputs("Usage: inkferry-pages COMMAND [OPTIONS] [ARGUMENTS]\n"
               "Inkferry's jobs without a window, for scripts and batches: pages for the WG-N10 from\n"
               "pictures, text files and documents, in the window's work folder, and their sending.\n"
               "\nCommands:\n",
               out);
    for (const CommandEntry& command : kCommands)
        std::fprintf(out, "  %-8s %s\n", command.name, command.summary);
    std::fputs("\nOptions:\n"
               "  -h, --help     Show this help.\n"
               "  -v, --version  Show the version.\n"
               "\nRun 'inkferry-pages COMMAND --help' for a command's options.\n",
               out);
}

// A usage error: one line saying what is wrong, one pointing at the help.
int UsageError(const char* what, const char* name)
{
    std::fprintf(stderr, "inkferry-pages: %s '%s'\nTry 'inkferry-pages --help'.\n", what, name);
    return kExitUsage;
}

// The folder this launcher was started from, with a trailing "/".
std::string OwnFolder()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    const std::string self(path, size_t(length));
    return self.substr(0, self.rfind('/') + 1);
}

// Runs program in this process's place; returns only when it cannot.
int Start(const char* program, char** argv)
{
    const std::string folder = OwnFolder();
    int error = ENOENT;
    for (const std::string& candidate :
         {folder + program, folder + INKFERRY_PROGRAMS_FROM_BIN + "/" + program}) {
        execv(candidate.c_str(), argv);
        if (errno != ENOENT)
            error = errno;
    }
    std::fprintf(stderr, "inkferry-pages: %s cannot be started: %s\n", program, std::strerror(error));
    return kExitFailure;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        PrintUsage(stderr);
        return kExitUsage;
    }
    const char* name = argv[1];
    if (std::strcmp(name, "--help") == 0 || std::strcmp(name, "-h") == 0) {
        PrintUsage(stdout);
        return kExitOk;
    }
    if (std::strcmp(name, "--version") == 0 || std::strcmp(name, "-v") == 0) {
        std::fputs("inkferry-pages " INKFERRY_VERSION "\n", stdout);
        return kExitOk;
    }
    for (const CommandEntry& command : kCommands) {
        if (std::strcmp(name, command.name) != 0)
            continue;
        if (std::strcmp(command.program, kConvertProgram) == 0 && ConvertWithoutQt(argc, argv))
            return kExitOk;
        return Start(command.program, argv);
    }
    return UsageError(name[0] == '-' ? "unknown option" : "unknown command", name);
}
