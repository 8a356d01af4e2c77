// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/ErrorText.h"

void SetError(QString* error, const QString& sentence)
{
    if (error)
        *error = sentence;
}
