#include "companion/CommandLine.h"
#include "companion/Subcommand.h"

int RunSend(int, char**)
{
    PrintError(QStringLiteral("inkferry-pages: this command is not available yet"));
    return kExitFailure;
}
