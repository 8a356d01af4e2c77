// SPDX-License-Identifier: GPL-3.0-or-later
#include "intake/IntakeMessages.h"

#include <QCoreApplication>

// Builds the sentences a report or preview shows when the intake refuses an item or cannot finish
// it. Each function keeps no state and returns a finished string, so they can be called in any
// order. Where a sentence is translated, the lookup uses the constant text with its %1 still in
// place, and the path or error goes in afterwards; filling it in first would give a key that no
// translation has.
QString FolderUnreadableMessage(const QString& folder)
{
    return QCoreApplication::translate("Intake", "The folder %1 cannot be read.").arg(folder);
}

QString FolderEmptyMessage(const QString& folder)
{
    return QCoreApplication::translate("Intake", "The folder %1 holds no files to take in.").arg(folder);
}

QString NoExtensionMessage()
{
    return QCoreApplication::translate("Intake", "The name has no extension, so it was not taken in.");
}

QString PreviewNoExtensionMessage(const QString& path)
{
    return QCoreApplication::translate("Intake", "%1 has no extension, so it would not be taken in.")
        .arg(path);
}

QString PreviewOfTextMessage(const QString& path)
{
    return QCoreApplication::translate("Intake",
                                       "%1 is laid out as text, which the page processing leaves as it is.")
        .arg(path);
}

QString NoThreadMessage(const QString& failure)
{
    // The full stop after %1 belongs to this sentence, so failure should come without one of its
    // own.
    return QCoreApplication::translate("Intake", "No thread could be started to take the files in: %1.")
        .arg(failure);
}

QString StoppedBeforeAllPagesMessage(const QString& path)
{
    return QCoreApplication::translate("Intake", "%1 was stopped before all of its pages were made.")
        .arg(path);
}

QString PageNotMadeMessage(const QString& error)
{
    // Nothing follows %1, so error brings its own closing punctuation; the other sentences that
    // end in an error work the same way.
    return QCoreApplication::translate("Intake", "A page could not be made: %1").arg(error);
}

QString PageNotWrittenMessage(const QString& error)
{
    return QCoreApplication::translate("Intake", "A page could not be written: %1").arg(error);
}

QString PagesNotWrittenInAllMessage(int failures)
{
    return QStringLiteral("%1 pages in all could not be written.").arg(failures);
}

QString DocumentPagesNotMadeMessage(int failed, int pages, const QString& path)
{
    // The arguments fill the lowest marker left, in turn: 3, 12 and "a.pdf" give "3 of the 12
    // pages of a.pdf could not be made." The path goes in last because a "%2" in a file name, put
    // in earlier, would be taken for a marker by the next arg.
    return QStringLiteral("%1 of the %2 pages of %3 could not be made.").arg(failed).arg(pages).arg(path);
}

QString PdfTextUnreadableMessage(const QString& path)
{
    return QCoreApplication::translate("Intake", "The text of %1 cannot be read; nothing was taken from it.")
        .arg(path);
}

QString PastedTextNotWrittenMessage(const QString& error)
{
    return QCoreApplication::translate("Intake", "The pasted text cannot be written: %1").arg(error);
}

QString PastedPictureEmptyMessage()
{
    return QCoreApplication::translate("Intake", "The pasted picture is empty.");
}

QString PastedPictureTooLargeMessage()
{
    return QCoreApplication::translate("Intake", "The pasted picture is too large to take in.");
}

QString PastedPictureNotEncodedMessage()
{
    return QCoreApplication::translate("Intake", "The pasted picture cannot be encoded.");
}

QString PastedPictureNotWrittenMessage(const QString& error)
{
    return QCoreApplication::translate("Intake", "The pasted picture cannot be written: %1").arg(error);
}
