// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PaintCounter: counts the paint events of the objects it is installed on as an event filter,
// for tests that check how often a window repaints.

#include <QEvent>
#include <QObject>

class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};
