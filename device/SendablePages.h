// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which files of the work folder a send takes.
//
// Every file of the folder, at the moment of asking, whose name ends in ".bmp" in any case (the
// page list shows "*.bmp" case-insensitively, so a "PAGE.BMP" the user sees in the list is sent
// too), hidden ones included; no folder. In case-insensitive name order, ties in ordinal order.
// An unreadable or missing folder has none.

#include <QString>
#include <QStringList>

QStringList ListSendablePages(const QString& workFolder);
