// inkferry-pages: Inkferry's jobs without a window, for scripts and batches.

#include <cstdio>
#include <cstring>
#include <iterator>

#include "companion/CommandLine.h"
#include "companion/Subcommand.h"

namespace {

constexpr Subcommand kSubcommands[] = {
    {"convert", "turn one picture into one device page", RunConvert},
    {"add", "add pictures and text files to the work folder as pages", RunAdd},
    {"list", "list the pages of the work folder", RunList},
    {"send", "copy the pages of the work folder to the device", RunSend},
};

void PrintUsage(std::FILE* out)
{
    std::fputs("Usage: inkferry-pages COMMAND [OPTIONS] [ARGUMENTS]\n"
               "Inkferry's jobs without a window, for scripts and batches: pages for the WG-N10 from\n"
               "pictures, text files and documents, in the window's work folder, and their sending.\n"
               "\nCommands:\n",
               out);
    for (const Subcommand& command : kSubcommands)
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
        PrintLine(VersionText());
        return kExitOk;
    }
    for (const Subcommand& command : kSubcommands) {
        if (std::strcmp(name, command.name) == 0)
            return command.run(argc, argv);
    }
    return UsageError(name[0] == '-' ? "unknown option" : "unknown command", name);
}
