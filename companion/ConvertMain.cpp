// SPDX-License-Identifier: GPL-3.0-or-later
// inkferry-pages-convert: runs inkferry-pages convert, started by the launcher for every request
// it does not do itself (PlainConvert.h). It links the converter alone, so none of the libraries
// behind documents and archives is loaded.

#include <cstdio>
#include <cstring>

#include "companion/CommandLine.h"
#include "companion/Subcommand.h"

int main(int argc, char** argv)
{
    if (const int index = FirstNonUtf8Argument(argc, argv))
        return RefuseNonUtf8Argument(argv, index);
    if (argc >= 2 && std::strcmp(argv[1], "convert") == 0)
        return RunConvert(argc, argv);
    std::fputs("inkferry-pages-convert: run it as inkferry-pages convert\n", stderr);
    return kExitUsage;
}
