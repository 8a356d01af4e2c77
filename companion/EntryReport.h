// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What add and watch print on standard error of one item the intake is done with, each line
// after "inkferry-pages COMMAND: ": the entries it held that are no pictures (the first few named,
// the rest counted), the encoding a text was read in when that was a guess, and why it gave no
// page, or not all of its pages.

#include <QString>
#include <QStringList>

#include "intake/IntakeReport.h"

// The guess is told only by a command that offers --encoding to read the text otherwise.
enum class GuessedEncodingNote { Told, Untold };

struct EntryReport {
    QStringList lines;     // in the order they are printed; empty when there is nothing to say
    bool gavePages = true; // false when the item gave no page, or not all of them
};

EntryReport ReportOfEntry(const char* command, const IntakeEntry& entry, GuessedEncodingNote note);
