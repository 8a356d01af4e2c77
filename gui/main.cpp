// inkferry: the window. The command line is read before Qt starts, so that --help and --version
// need no display; files named on it are taken in as a drop (gui/StartOptions.h).
#include <QDir>

#include "gui/CVellumoApp.h"
#include "gui/StartOptions.h"

int main(int argc, char** argv)
{
    const StartOptions options = ParseStartArguments(argc, argv, QDir::currentPath());
    if (options.action != StartAction::Run) {
        return PrintStartOutcome(options);
    }
    CVellumoApp application(argv[0]);
    application.InitInstance(options.files);
    return 0;
}
