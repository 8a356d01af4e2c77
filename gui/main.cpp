// inkferry: the window. The command line is read before Qt starts, so that --help and --version
// need no display; files named on it are taken in as a drop (gui/StartOptions.h).
#include <QDir>
#include <QFile>

#include "gui/CVellumoApp.h"
#include "gui/StartOptions.h"

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments << QFile::decodeName(argv[i]);
    }
    const StartOptions options = ParseStartArguments(arguments, QDir::currentPath());
    if (options.action != StartAction::Run) {
        return PrintStartOutcome(options);
    }
    CVellumoApp application(argv[0]);
    application.InitInstance(options.files);
    return 0;
}
