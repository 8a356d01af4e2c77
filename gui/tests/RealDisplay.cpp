// SPDX-License-Identifier: GPL-3.0-or-later
#include "RealDisplay.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Starts a private X server, and a window manager if one is asked for, as child processes, and
// sends input by running xdotool. The constructor leaves its outcome in these two variables, which
// the static methods read without the object. It has to run before the application is made,
// because Qt reads the display and platform from the environment then.
bool g_available = false;
QString g_whyNot = QStringLiteral("no real display was started");

} // namespace

RealDisplay::RealDisplay(const QString& screen)
{
    const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (server.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        g_whyNot = QStringLiteral("Xvfb or xdotool is not installed");
        return;
    }
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return;
    // The strings are made before the fork, so the child only has to pass pointers to exec.
    const std::string serverPath = server.toStdString();
    const std::string fd = std::to_string(pipeFds[1]);
    const std::string screenSize = screen.toStdString();
    m_server = ::fork();
    if (m_server == 0) {
        ::close(pipeFds[0]);
        // Xvfb picks a free display and writes its number to the descriptor.
        ::execl(serverPath.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screenSize.c_str(),
                "-nolisten", "tcp", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    if (m_server < 0) {
        ::close(pipeFds[0]);
        return;
    }
    std::string number;
    char c = 0;
    for (;;) {
        // The parent has closed its write end, so a server that exits early gives end of file here
        // instead of a wait without end.
        const ssize_t n = ::read(pipeFds[0], &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || c == '\n')
            break;
        number += c;
    }
    ::close(pipeFds[0]);
    if (number.empty()) {
        g_whyNot = QStringLiteral("Xvfb did not start");
        return;
    }
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    // Set before the window manager is tried, so the checks run even if that one is not found.
    g_available = true;

    const QString manager = QStandardPaths::findExecutable(qEnvironmentVariable("INKFERRY_REAL_WM"));
    if (!qEnvironmentVariableIsEmpty("INKFERRY_REAL_WM") && !manager.isEmpty()) {
        const std::string managerPath = manager.toStdString();
        m_windowManager = ::fork();
        if (m_windowManager == 0) {
            ::execl(managerPath.c_str(), managerPath.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::usleep(700 * 1000); // time to take the display over before the first window maps
    }
}

RealDisplay::~RealDisplay()
{
    // Only a real child is signalled: kill() with -1 would reach every process the user may
    // signal. waitpid() then reaps it.
    if (m_windowManager > 0) {
        ::kill(m_windowManager, SIGTERM);
        ::waitpid(m_windowManager, nullptr, 0);
    }
    if (m_server > 0) {
        ::kill(m_server, SIGTERM);
        ::waitpid(m_server, nullptr, 0);
    }
}

bool RealDisplay::Available()
{
    return g_available;
}

QString RealDisplay::WhyNot()
{
    return g_whyNot;
}

bool RealDisplay::ClickAt(int x, int y)
{
    // Waits for xdotool to finish; a failed start (-2) or a crash (-1) also counts as false.
    return QProcess::execute(QStringLiteral("xdotool"),
                             {QStringLiteral("mousemove"), QString::number(x), QString::number(y),
                              QStringLiteral("click"), QStringLiteral("1")}) == 0;
}

bool RealDisplay::PressKey(const char* keyName)
{
    return QProcess::execute(QStringLiteral("xdotool"),
                             {QStringLiteral("key"), QString::fromLatin1(keyName)}) == 0;
}
