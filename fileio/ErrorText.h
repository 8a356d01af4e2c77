// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two pieces of every failure sentence the file code builds.

#include <QString>

// The system's sentence for an errno value ("No space left on device"), in the locale's text.
QString ErrnoText(int error);

// Stores sentence in *error when the caller asked for one (error may be null).
void SetError(QString* error, const QString& sentence);
