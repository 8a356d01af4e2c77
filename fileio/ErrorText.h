// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two pieces of every failure sentence the file code builds.

#include <QString>

// The system's sentence for an errno value ("No space left on device"): for the errors files meet
// most, our own text, English unless a translator gives it in the user's language; else the locale's.
QString ErrnoText(int error);

// Stores sentence in *error when the caller asked for one (error may be null).
void SetError(QString* error, const QString& sentence);
