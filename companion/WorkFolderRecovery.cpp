// SPDX-License-Identifier: GPL-3.0-or-later
#include "companion/WorkFolderRecovery.h"

#include "companion/CommandLine.h"
#include "pagefolder/PageReorder.h"

// Settles a cut-off reorder through RecoverPageReorder and turns the outcome into at most one line
// on stderr. It returns nothing, so a caller is not told even of Failed and goes on the same way.
void FinishInterruptedReorder(const QString& workFolder, const char* command)
{
    const RecoveryOutcome recovery = RecoverPageReorder(workFolder);
    const QString prefix = QStringLiteral("inkferry-pages %1: ").arg(QString::fromLatin1(command));
    switch (recovery.result) {
    case RecoveryResult::NothingToDo:
    case RecoveryResult::Busy: // the reorder running now finishes it
        return;
    case RecoveryResult::Finished:
        PrintError(prefix + QStringLiteral("an interrupted page move in %1 was finished").arg(workFolder));
        return;
    case RecoveryResult::Dropped:
        // A drop that carries no error text passes in silence.
        if (!recovery.error.isEmpty())
            PrintError(prefix + recovery.error);
        return;
    case RecoveryResult::Failed:
        PrintError(prefix + recovery.error);
        return;
    }
}
