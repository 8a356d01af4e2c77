// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Deleting files of the work folder, for the window's two delete commands.
//
// Deleting all takes two steps so that the user can be asked in between: ListFolderFiles says
// what the folder holds, then DeleteFiles deletes exactly those names. A file that arrives after
// the question (a page from the companion, say) is not deleted unasked. Deleting the selection
// hands DeleteFiles the labels of the selected pages.
//
// Only plain names directly in the folder are deleted: an empty name, "." and "..", and a name
// holding "/" are passed over, so nothing outside the folder is ever reached. A link goes, not
// what it points to; a sub-folder and its contents stay. Failed deletions are passed over, as a
// file that cannot be deleted simply shows again after the rebuild.

#include <QString>
#include <QStringList>
#include <optional>

struct FolderFiles {
    QStringList pages;  // the files the page list shows, in its order (ListPages' names)
    QStringList others; // every other file directly in the folder, hidden ones too, in name order

    QStringList All() const { return pages + others; }
};

// What the folder holds, sub-folders left out. Nothing when the folder cannot be listed (missing,
// unreadable, or an empty path, which would mean the current directory).
std::optional<FolderFiles> ListFolderFiles(const QString& folder);

// Deletes each of names from folder; returns how many were deleted.
int DeleteFiles(const QString& folder, const QStringList& names);
