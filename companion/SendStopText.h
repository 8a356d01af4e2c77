// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one line a command prints when a send stopped for the device's reason (report.stop): the
// device went away, or its IMPORT was refused. In the user's language, after "inkferry-pages
// COMMAND: ".

#include "device/PageCopier.h"

#include <QString>

// Empty when report.stop is SendStop::None.
QString SendStopText(const char* command, const SendReport& report);
