// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pasted contents taken in: they travel through hand-over files in the work folder,
// "~txt.<16 hex digits>.txt" / "~bmp.<16 hex digits>.png" (made new, with a name no other run
// uses), which are gone again when the call returns, whatever happened.

#include <QImage>
#include <QString>

#include "intake/BatchIntake.h"
#include "intake/IntakeReport.h"
#include "pagefolder/WorkFolder.h"
#include "settings/PageSettings.h"

// Pasted text taken in as a batch of one item: written to its hand-over file (UTF-8 with a
// byte-order mark, so that the text reads back exactly, even one that begins with U+FEFF), laid
// out with the batch's progress and cancel; the folder is listed again as TakeInBatch does.
IntakeReport TakeInPastedTextAsBatch(const QString& text, const PageSettings& settings, WorkFolder& folder,
                                     const BatchOptions& options);

// Pasted bitmap: saved to its hand-over file as PNG (32 bits, no alpha: colours kept as stored,
// alpha dropped), converted as processing says (split or cut, as many pages as it gives),
// removed. The caller lists the folder.
IntakeEntry TakeInPastedImage(const QImage& image, const PageSettings& settings, WorkFolder& folder,
                              const ProcessingOptions& processing = {});
