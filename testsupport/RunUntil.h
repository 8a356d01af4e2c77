// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Waiting in a test for what the event loop brings about (a window closing, a file handed over).

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <functional>

// Lets the events run until done() holds; false when it did not within the time given (a minute
// unless told).
inline bool RunUntil(const std::function<bool()>& done, int milliseconds = 60000)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}
