// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// OpenedFile: a document's file, opened once (fileio's OpenSourceFile: a regular file, checked on
// its descriptor) and from then on read through that descriptor only, by every reader the
// source makes, on any thread. Unchanged() tells whether the file is still as it was opened:
// a source that reads it part by part asks before and after each part.

#include <QString>
#include <memory>

#include "fileio/OpenedSource.h"
#include "fileio/SourceFile.h"

class OpenedFile {
public:
    // Null when path cannot be opened as a regular file; *error then says why.
    static std::unique_ptr<OpenedFile> Open(const QString& path, QString* error);

    int Descriptor() const { return m_file.handle(); }
    const QString& Path() const { return m_path; }
    bool Unchanged() const { return IdentityOf(Descriptor()) == m_identity; }

    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;

private:
    OpenedFile() = default;

    QString m_path;
    SourceFile m_file;
    FileIdentity m_identity;
};
