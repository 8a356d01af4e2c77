// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/ErrorText.h"

#include <cstring>

QString ErrnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

void SetError(QString* error, const QString& sentence)
{
    if (error)
        *error = sentence;
}
