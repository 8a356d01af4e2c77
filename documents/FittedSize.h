// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The size to draw a document page at, so that the converter takes it as it stands.

#include <QSize>

// A page of width x height (any unit) drawn at this many pixels is, after the converter's
// landscape turn, exactly the rectangle the converter fits it onto: the fit then copies every
// pixel as it is, so nothing is drawn large and shrunk. Both sides at least 1.
QSize FittedSize(double width, double height);

// A double page of width x height drawn at this size has each of its halves (width / 2 x height)
// at that half's own fitted size: twice a half's fitted width, a half's fitted height.
QSize HalvesFittedSize(double width, double height);
