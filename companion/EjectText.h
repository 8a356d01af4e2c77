// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What `eject` and `send --eject` say of an eject, after "inkferry-pages COMMAND: ", in the
// user's language.

#include "device/DeviceEject.h"

#include <QString>

QString EjectText(const char* command, const QString& root, const EjectOutcome& outcome);
