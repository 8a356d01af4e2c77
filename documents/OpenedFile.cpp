// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/OpenedFile.h"

#include "fileio/ErrorText.h"

std::unique_ptr<OpenedFile> OpenedFile::Open(const QString& path, QString* error)
{
    std::unique_ptr<OpenedFile> opened(new OpenedFile);
    if (OpenSourceFile(path, opened->m_file, 0, error) != SourceOpen::Opened)
        return nullptr;
    const std::optional<FileIdentity> identity = IdentityOf(opened->Descriptor());
    if (!identity) {
        if (error)
            *error = CannotOpenMessage(path);
        return nullptr;
    }
    opened->m_path = path;
    opened->m_identity = *identity;
    return opened;
}
