// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system's sentence for an errno value ("No space left on device"), for every message that
// gives one, the window's, the companion's and the core's alike. The errors files and devices
// meet most (a full or read-only drive, a missing folder, no permission, ...) have texts of our
// own, the C library's English ones with Japanese entries in the catalogue, so that a message is
// in one language whatever locales the machine has installed; any other value gets the C
// library's text (the locale's language).

#include <QString>

QString SystemErrorText(int errorNumber);
