// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// IntakeNotice: the one message after an intake that refused anything: each file that gave no
// page (or not all of them) and why, then the archives' entries skipped as no pictures, then the
// texts read in a guessed encoding, in the window's language. Items the user stopped with キャンセル are not
// refusals and are left out. An archive's skipped entries are named up to a few (in the details up to a
// hundred), the rest counted.

#include <QCoreApplication>
#include <QString>

#include "intake/IntakeReport.h"

class IntakeNotice {
    Q_DECLARE_TR_FUNCTIONS(IntakeNotice)

public:
    // Empty when nothing was refused, skipped or guessed. pasted: the report is a paste's, whose temporary
    // file is named as the pasted content rather than by its file name.
    static QString Text(const IntakeReport& report, bool pasted = false);
    // The same list with the full paths and the core's own sentences, for the details.
    static QString Details(const IntakeReport& report);
    // One refusal's reason.
    static QString Reason(IntakeRefusal refusal);

private:
    static bool Refused(const IntakeEntry& entry);
    static QString NameOf(const IntakeEntry& entry, bool pasted);
    // The first shown names, then how many more.
    static QString SkippedNames(const QStringList& names, int shown, const QString& separator);
};
