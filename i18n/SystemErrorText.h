// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system's sentence for an errno value, in the window's language: the errors a page file
// meets on the way to the device (a full or read-only drive, a missing folder, no permission, ...)
// have texts of our own, Japanese with English entries in the catalogue, so that a message is in
// one language whatever locales the machine has installed; any other value gets the C library's
// text (the locale's language).

#include <QString>

QString SystemErrorText(int errorNumber);
