// SPDX-License-Identifier: GPL-3.0-or-later
// inkferry: the window. The command line is read before Qt starts, so that --help and --version
// need no display; files named on it are taken in as a drop (gui/StartOptions.h).
#include <QDir>
#include <QtGlobal>
#include <cstdio>
#include <unistd.h>

#include "gui/CVellumoApp.h"
#include "gui/StartOptions.h"

namespace {

QtMessageHandler g_qtHandler = nullptr;

// Qt aborts when no platform can start (no display, or one that does not answer): say so in one
// line and end with a failure instead of a core dump.
void StartMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        g_qtHandler(type, context, message);
        return;
    }
    std::fputs("inkferry: the window cannot be opened: no display answers (is DISPLAY or WAYLAND_DISPLAY "
               "set?)\n",
               stderr);
    _exit(1);
}

} // namespace

int main(int argc, char** argv)
{
    const StartOptions options = ParseStartArguments(argc, argv, QDir::currentPath());
    if (options.action != StartAction::Run) {
        return PrintStartOutcome(options);
    }
    g_qtHandler = qInstallMessageHandler(StartMessages);
    CVellumoApp application(argv[0]);
    qInstallMessageHandler(g_qtHandler);
    application.InitInstance(options.files);
    return 0;
}
