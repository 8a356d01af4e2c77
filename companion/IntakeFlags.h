// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The options add and watch share: where the pages go, the settings they are made with, and
// the dither switch over the settings' own.

#include <QCommandLineOption>
#include <QList>

struct IntakeFlags {
    IntakeFlags();

    QCommandLineOption work;
    QCommandLineOption settingsFile;
    QCommandLineOption dither;
    QCommandLineOption noDither;

    // All four, in the order the help lists them.
    QList<QCommandLineOption> Options() const { return {work, settingsFile, dither, noDither}; }
};
