// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// UiFont: the window's font, one face for a whole Japanese message.
//
// When the system's interface face has no Japanese (DejaVu Sans, say), Qt takes the Japanese
// characters from a fallback face but keeps digits and Latin letters in the system's, so one
// message mixes two faces. Then a face that covers Japanese is taken instead, at the same size:
// the first installed of the usual Japanese interface faces, else any face that writes Japanese.
// A system face that has Japanese is kept.

#include <QFont>

QFont JapaneseUiFont(const QFont& system);
