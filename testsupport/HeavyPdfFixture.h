// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PDFs made by hand: pages that cost poppler far more time than their size suggests, and
// pages whose one picture is of a kind or state that no writer of ours makes.

#include <QByteArray>

// Two A4 pages: the first draws a form that draws the next breadth times, depth forms deep
// (breadth ^ depth fills of a square of 400 points); the second a black square of 100 points.
QByteArray NestedFormsPdf(int depth, int breadth);
// One A4 page: a black square of side points at its centre, drawn count times over.
QByteArray SpeckPdf(double side, int count = 1);
// One A4 page showing one picture of 400 points a side: an image XObject of the entries given
// (its size, colours, filter) and data as its stream.
QByteArray ImagePdf(const QByteArray& imageEntries, const QByteArray& data);
