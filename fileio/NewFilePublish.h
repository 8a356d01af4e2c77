// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The publishing step of the never-replace write (NewFileWrite.h), open to tests.
//
// PublishNewFile gives the finished temporary file the final name unless something stands
// there: a no-replace rename first; where the file system does not know it (EINVAL, ENOSYS,
// ENOTSUP), a hard link and the temporary's removal; where there are no hard links either (FAT:
// EPERM), a look and a plain rename, which leaves only a moment in which another writer's file
// could be replaced. The system calls it makes go through NewFilePublishCalls so that a test can
// stand in for a file system without renameat2 or hard links.

#include <QByteArray>

#include "fileio/NewFileWrite.h"

struct NewFilePublishCalls {
    int (*renameNoReplace)(const char* from, const char* to); // renameat2(RENAME_NOREPLACE)
    int (*link)(const char* from, const char* to);
    int (*access)(const char* path, int mode);
    int (*rename)(const char* from, const char* to);
};

// The calls the program makes: the system's own.
NewFilePublishCalls SystemNewFilePublishCalls();

// For tests: the calls every later publish makes, until set again; returns the previous ones.
NewFilePublishCalls SetNewFilePublishCalls(const NewFilePublishCalls& calls);

NewFileWrite PublishNewFile(const QByteArray& temporary, const QByteArray& final);
