// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The three ways the program writes a file, and who uses each. Every one of them writes beside
// the final name and renames, so that a name only ever holds a whole file.
//
// 1. Replace whole (WholeFileReplacement.h): the new content replaces the old file in one step,
//    or the old file stays. For files the program owns and rewrites: the settings file
//    "init.data" (settings/SettingsFile) and the page that `inkferry-pages convert SOURCE PAGE`
//    writes at a path the user named (convert/Raster::Save).
//
// 2. Never replace (NewFileWrite.h): the file takes a name that nothing stands at, and a file
//    that turns up under that name meanwhile is left alone. For every new page of the work
//    folder (pagefolder/NextPageWriter, with the bytes in memory or written ahead as a
//    PreparedNewFile): the user's files are never overwritten. The data is flushed before the name appears.
//
// 3. Durable on a removable drive (device/PageCopier, device/PageBatch): pages copied to the
//    device's IMPORT folder are flushed in batches (syncfs, then the folder's fsync) before they
//    take their names, and the names are flushed before the pages count as sent, so that pulling
//    the drive never leaves a cut-off page under a page name.
//
// Not a policy of their own: the hand-over files the producers convert from (TemporaryFile.h), made
// new under a name no other run uses and removed after use, and the user's files the program reads
// (SourceFile.h), opened only when regular.
//
// The pieces they share: UniqueFd (descriptors), ErrorText (errno text, SetError), WriteAll
// (write-all and the EINTR retry) and TemporaryName (the hidden name written before the rename).

#include "fileio/NewFileWrite.h"
#include "fileio/WholeFileReplacement.h"
