// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A real X display for the checks that only a real window shows (stacking, which window takes
// the keyboard, where a click lands): a private Xvfb started before the application and stopped
// after it. When Xvfb or xdotool is not installed, Available() is false and the checks skip.
// With INKFERRY_REAL_WM naming a window manager (openbox, say), it runs on that display too, so
// that the same checks run with a window manager as well as without.

#include <QString>
#include <sys/types.h>

class RealDisplay {
public:
    // Starts Xvfb on a free display with one screen of the size given ("WIDTHxHEIGHTxDEPTH") and
    // points DISPLAY and QT_QPA_PLATFORM at it.
    explicit RealDisplay(const QString& screen = QStringLiteral("1280x1024x24"));
    ~RealDisplay(); // stops the Xvfb it started
    RealDisplay(const RealDisplay&) = delete;
    RealDisplay& operator=(const RealDisplay&) = delete;

    static bool Available();
    static QString WhyNot();

    // Real input through the X server: it goes to whatever window is at that point / has the
    // keyboard, as a user's would. false when xdotool failed.
    static bool ClickAt(int x, int y);
    static bool PressKey(const char* keyName);

private:
    pid_t m_server = -1;
    pid_t m_windowManager = -1;
};
