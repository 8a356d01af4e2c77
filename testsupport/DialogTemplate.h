// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Checks a dialog against its template: its size (fixed, unless told it is resizable), and for each control
// its objectName, its text, its place and size in dialog units and the tab order. Header only, for the widget
// tests (the core tests must not link Widgets).

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <gtest/gtest.h>
#include <span>

// Pixels per dialog unit on both axes, the one factor both templates are laid out with.
inline constexpr int kDialogUnit = 2;

struct TemplateControl {
    const char* name;        // objectName
    const char* text;        // caption, title or label, UTF-8; "" for edits and lists
    int x, y, width, height; // dialog units
};

// The text a control shows: a button's caption, a group's title, a label's text; else empty.
inline QString ControlText(const QWidget* widget)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (const auto* group = qobject_cast<const QGroupBox*>(widget))
        return group->title();
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    return {};
}

// The first tabStops controls, in the order given, are the dialog's tab order.
enum class TemplateSizing { Fixed, Resizable };

inline void ExpectDialogTemplate(const QWidget& dialog, QSize unitsSize,
                                 std::span<const TemplateControl> controls, size_t tabStops,
                                 TemplateSizing sizing = TemplateSizing::Fixed)
{
    EXPECT_EQ(dialog.size(), unitsSize * kDialogUnit);
    if (sizing == TemplateSizing::Fixed) {
        EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "the dialog has a fixed size";
    }
    QWidget* previous = nullptr;
    for (size_t i = 0; i < controls.size(); ++i) {
        const TemplateControl& control = controls[i];
        SCOPED_TRACE(control.name);
        auto* widget = dialog.findChild<QWidget*>(QString::fromUtf8(control.name));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(ControlText(widget), QString::fromUtf8(control.text));
        EXPECT_EQ(widget->geometry(), QRect(control.x * kDialogUnit, control.y * kDialogUnit,
                                            control.width * kDialogUnit, control.height * kDialogUnit));
        if (i >= tabStops)
            continue;
        if (previous) {
            QWidget* next = previous->nextInFocusChain();
            while (!(next->focusPolicy() & Qt::TabFocus))
                next = next->nextInFocusChain();
            EXPECT_EQ(next, widget) << "tab order";
        }
        previous = widget;
    }
}
