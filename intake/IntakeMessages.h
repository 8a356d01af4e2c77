// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The intake's own sentences, in one place: what a report says of an item when the intake itself
// refused it or could not finish it (a folder, a name, a stop, a page that could not be written,
// a paste). The failures of the levels below come with their own words (documents/, convert/,
// imaging/, fileio/), which these only frame. Each sentence names the file where there is one;
// the ones that take error end with the words given.

#include <QString>

// A folder among the dropped paths.
QString FolderUnreadableMessage(const QString& folder);
QString FolderEmptyMessage(const QString& folder);

// Routing (a pipe, socket or device gets fileio's NotRegularFileMessage).
QString NoExtensionMessage();

// The page processing preview (PreviewPicture.h), of a file it would not take as a picture.
QString PreviewNoExtensionMessage(const QString& path);
QString PreviewOfTextMessage(const QString& path);

// The batch.
QString NoThreadMessage(const QString& failure);
QString StoppedBeforeAllPagesMessage(const QString& path);
QString PageNotMadeMessage(const QString& error);
QString PageNotWrittenMessage(const QString& error);
// Follows the sentence of the first page that could not be written.
QString PagesNotWrittenInAllMessage(int failures);
// Follows the sentence of the first page of a document that could not be made.
QString DocumentPagesNotMadeMessage(int failed, int pages, const QString& path);
// A PDF whose pages open but whose text, to be reflowed, cannot be taken.
QString PdfTextUnreadableMessage(const QString& path);

// A paste.
QString PastedTextNotWrittenMessage(const QString& error);
QString PastedPictureEmptyMessage();
QString PastedPictureTooLargeMessage();
QString PastedPictureNotEncodedMessage();
QString PastedPictureNotWrittenMessage(const QString& error);
