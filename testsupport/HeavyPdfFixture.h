// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PDFs made by hand whose pages cost poppler far more time than their size suggests.

#include <QByteArray>

// Two A4 pages: the first draws a form that draws the next breadth times, depth forms deep
// (breadth ^ depth fills of a square of 400 points); the second a black square of 100 points.
QByteArray NestedFormsPdf(int depth, int breadth);
// One A4 page: a black square of side points at its centre, drawn count times over.
QByteArray SpeckPdf(double side, int count = 1);
