// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text PDF the document benchmarks and bench/compare.sh measure: A4 pages of 60 lines of
// 10 pt DejaVu Serif each, written through QPdfWriter (the font embedded). Needs a
// QGuiApplication for the font.

#include <QString>

// Writes pages such pages to path; false on failure.
bool WriteTextPdf(const QString& path, int pages);
