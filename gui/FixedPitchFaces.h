// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// FixedPitchFaces: the faces the font chooser offers for the pages.
//
// Fixed pitch in the sense of the pages' layout: every character of a script takes the same
// advance. That includes the faces fontconfig calls dual-width, whose Latin characters take one
// cell and whose Japanese characters take two (IPAGothic, the face that stands in for
// "ＭＳ ゴシック"); Qt's own fixed-pitch test leaves those out. Names are the ones
// QFontDatabase knows the faces by, sorted, each once. Needs a QGuiApplication.

#include <QStringList>

QStringList FixedPitchFaces();
