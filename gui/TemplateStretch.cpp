// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/TemplateStretch.h"

#include <QList>
#include <QWidget>
#include <algorithm>

namespace {

// Room kept between the controls of a row that move towards each other.
constexpr int kGap = 8;

} // namespace

// Reads the layout once, so the window must already have its template size and its controls their
// places. Children added later are not moved by Place, and those found here are kept as plain
// pointers that must stay valid while Place is called.
TemplateStretch::TemplateStretch(QWidget& window, QWidget& stretching, QSize minimumStretch)
    : m_stretching(stretching), m_templateSize(window.size())
{
    const QRect list = stretching.geometry();
    QList<QWidget*> rows[2]; // above and below the stretching control
    for (QWidget* control : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // A dialog can be a child of the window yet has a screen position of its own.
        if (control->isWindow())
            continue;
        Anchors anchors;
        anchors.geometry = control->geometry();
        if (control != &stretching) {
            // A control beside the stretching one counts as above it and keeps its height on the
            // window.
            anchors.bottom = anchors.geometry.top() > list.bottom();
            // In a template 600 wide, a control of 301 stretches and one of 300 keeps its width.
            // Wide controls join no row, so they add nothing to the minimum width.
            anchors.wide = anchors.geometry.width() * 2 > m_templateSize.width();
            if (!anchors.wide)
                rows[anchors.bottom ? 1 : 0] << control;
        }
        m_controls.insert(control, anchors);
    }
    int width = 0;
    for (QList<QWidget*>& row : rows) {
        if (row.isEmpty())
            continue;
        std::sort(row.begin(), row.end(), [this](QWidget* a, QWidget* b) {
            return m_controls[a].geometry.left() < m_controls[b].geometry.left();
        });
        // The row parts where its controls lie furthest apart: the controls right of that gap
        // keep to the right edge. A lone control keeps to the nearer edge.
        qsizetype split = row.size();
        // Equal gaps split at the leftmost. Controls spanning 10-179 and 500-579 lie 321 apart, so
        // the second goes right.
        int widest = 0;
        for (qsizetype i = 1; i < row.size(); ++i) {
            const int gap = m_controls[row[i]].geometry.left() - m_controls[row[i - 1]].geometry.right();
            if (gap > widest) {
                widest = gap;
                split = i;
            }
        }
        if (row.size() == 1 && m_controls[row[0]].geometry.center().x() * 2 > m_templateSize.width())
            split = 0;
        // Pixels needed from each edge: in a template 600 wide, a left group ending at 179 needs
        // 180 and a right group starting at 500 needs 100, so with kGap the row needs 288.
        int leftEnd = 0;
        int rightNeed = 0;
        for (qsizetype i = 0; i < row.size(); ++i) {
            Anchors& anchors = m_controls[row[i]];
            anchors.right = i >= split;
            if (anchors.right)
                rightNeed = std::max(rightNeed, m_templateSize.width() - anchors.geometry.left());
            else
                leftEnd = std::max(leftEnd, anchors.geometry.right() + 1);
        }
        width = std::max(width, leftEnd + (rightNeed > 0 && leftEnd > 0 ? kGap : 0) + rightNeed);
    }
    // The margins around the stretching control stay fixed; the -1 is there because right() and
    // bottom() are the last pixels inside a QRect.
    const int besideList = list.left() + m_templateSize.width() - list.right() - 1;
    const int aboveAndBelowList = list.top() + m_templateSize.height() - list.bottom() - 1;
    // The template size caps the minimum, even when minimumStretch asks for more.
    m_minimumSize = QSize(std::max(width, minimumStretch.width() + besideList),
                          aboveAndBelowList + minimumStretch.height())
                        .boundedTo(m_templateSize);
}

// Each call starts from the template geometry, not the current one, so repeated resizes add up no
// error. dx and dy are negative for a window smaller than the template.
void TemplateStretch::Place(QSize windowSize) const
{
    const int dx = windowSize.width() - m_templateSize.width();
    const int dy = windowSize.height() - m_templateSize.height();
    for (auto it = m_controls.constBegin(); it != m_controls.constEnd(); ++it) {
        const Anchors& anchors = it.value();
        QRect geometry = anchors.geometry;
        if (it.key() == &m_stretching) {
            geometry.setSize(geometry.size() + QSize(dx, dy));
        } else {
            // A wide control keeps its distance to both edges by growing; a right one moves by dx
            // at its own width.
            if (anchors.wide)
                geometry.setWidth(geometry.width() + dx);
            else if (anchors.right)
                geometry.translate(dx, 0);
            if (anchors.bottom)
                geometry.translate(0, dy);
        }
        it.key()->setGeometry(geometry);
    }
}
