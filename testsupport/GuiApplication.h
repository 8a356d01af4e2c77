#pragma once
// Fonts need a QGuiApplication; the tests share one for the whole run (offscreen platform).

#include <QGuiApplication>

inline void EnsureGuiApplication()
{
    if (QGuiApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "text_tests";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv); // lives until the process ends
}
