// SPDX-License-Identifier: GPL-3.0-or-later
// inkferry-pages-commands: runs any command of inkferry-pages (argv[1]), started by the launcher.

#include <cstdio>
#include <cstring>

#include "companion/CommandLine.h"
#include "companion/Subcommand.h"

int main(int argc, char** argv)
{
    if (const int index = FirstNonUtf8Argument(argc, argv))
        return RefuseNonUtf8Argument(argv, index);
    for (const Subcommand& command : kSubcommands) {
        if (argc >= 2 && std::strcmp(argv[1], command.name) == 0)
            return command.run(argc, argv);
    }
    std::fputs("inkferry-pages-commands: run it as inkferry-pages COMMAND\n", stderr);
    return kExitUsage;
}
