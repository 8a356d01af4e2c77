// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TemplateStretch: lets a window laid out at its template's size be made larger or smaller. The
// controls are placed as the template places them at that size; at any other size each control
// keeps its distance to the edges it sits near, and one control takes what room there is:
//   - the stretching control (the page list) grows and shrinks in width and height;
//   - a control below it keeps its distance to the bottom edge, one above it to the top;
//   - in each row (above the list, below it) the controls right of the widest gap between
//     neighbours keep their distance to the right edge, the others to the left; a control wider
//     than half the window stretches with it.
// The minimum size keeps every row's controls apart and leaves the stretching control
// minimumStretch of room; controls added to the template later follow the same rules.

#include <QHash>
#include <QRect>
#include <QSize>

class QWidget;

class TemplateStretch {
public:
    // Takes the window's direct children where they are now, at the window's present size.
    TemplateStretch(QWidget& window, QWidget& stretching, QSize minimumStretch);

    QSize TemplateSize() const { return m_templateSize; }
    QSize MinimumSize() const { return m_minimumSize; }

    // Places every control for the window's size.
    void Place(QSize windowSize) const;

private:
    struct Anchors {
        QRect geometry; // at the template's size
        bool right = false;
        bool bottom = false;
        bool wide = false;
    };

    QWidget& m_stretching;
    QSize m_templateSize;
    QSize m_minimumSize;
    QHash<QWidget*, Anchors> m_controls;
};
