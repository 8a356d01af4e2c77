// SPDX-License-Identifier: GPL-3.0-or-later
// inkferry: the window. The command line is read before Qt starts, so that --help and --version
// need no display; files named on it are taken in as a drop (gui/StartOptions.h). A window that
// is open already takes them before any display is asked for, so that a start without one (from
// a terminal, a script) still hands its files over.
#include <QCoreApplication>
#include <QDir>
#include <QtGlobal>
#include <cstdio>
#include <unistd.h>

#include "gui/CVellumoApp.h"
#include "gui/SingleInstance.h"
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

// The hand-over to a window that is open already, with only Qt's core running.
SingleInstance::Claim HandOverToOpenWindow(int argc, char** argv, const QStringList& files)
{
    QCoreApplication core(argc, argv);
    SingleInstance instance(SingleInstance::RuntimeFolder(), SingleInstance::BusName());
    return instance.HandOverIfRunning(files);
}

} // namespace

int main(int argc, char** argv)
{
    const StartOptions options = ParseStartArguments(argc, argv, QDir::currentPath());
    if (options.action != StartAction::Run) {
        return PrintStartOutcome(options);
    }
    int coreArgc = 1; // Qt never sees the user's arguments
    switch (HandOverToOpenWindow(coreArgc, argv, options.files)) {
    case SingleInstance::Claim::HandedOver:
        return 0;
    case SingleInstance::Claim::Unanswered:
        if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
            std::fputs("inkferry: an Inkferry window is open but does not answer; close it and start again\n",
                       stderr);
            return 1;
        }
        break; // the window's own start says so in a message box
    case SingleInstance::Claim::First:
        break;
    }
    g_qtHandler = qInstallMessageHandler(StartMessages);
    CVellumoApp application(argv[0]);
    qInstallMessageHandler(g_qtHandler);
    application.InitInstance(options.files);
    return 0;
}
