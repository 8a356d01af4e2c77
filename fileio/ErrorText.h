// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two pieces of every failure sentence the file code builds: the system's reason
// (i18n/SystemErrorText.h, the one table of errno texts) and storing the sentence.

#include <QString>

// Stores sentence in *error when the caller asked for one (error may be null).
void SetError(QString* error, const QString& sentence);
