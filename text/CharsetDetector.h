// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The charset detector (uchardet) asked about bytes that no rule of ours recognises.
//
// Returns the detector's name for the bytes' encoding (an iconv name such as "ISO-8859-1",
// "WINDOWS-1251", "EUC-KR"), or an empty string when it cannot tell.

#include <QByteArray>

QByteArray DetectCharset(const QByteArray& bytes);
